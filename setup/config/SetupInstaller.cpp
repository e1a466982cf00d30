/*
 * Gives the model its real data source and machine. Construction opens the setup data, then loads
 * Setup.ini and Setup.lic through OpenSetupFile and hands their lines to LoadConfiguration. Setup
 * files go through that one route, so a packed file takes precedence over one beside the program.
 * The remaining overrides answer the model's questions about registry, shell folders, uninstallers
 * and links. The write tests, CanCreateFolder and HasAdminRights, really create folders and remove
 * them again, while CheckDiskSpace reads the chosen folder from the model's answers.
 */
#include "SetupInstaller.h"

#include "common/Exceptions.h"
#include "common/FileEnumerator.h"
#include "common/FileSystem.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/Registry.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "data/UninstallData.h"
#include "data/Uninstaller.h"

#include <windows.h>

#include <vector>

namespace {

// Kept free on the destination drive beyond what the files take.
constexpr int64_t SpaceReserve = 1048576;

// "C:" of "C:\Programs\Echo\", "\\server\share" of a UNC path.
std::string ExtractFileDrive(const std::string& Path)
{
    if (Path.size() >= 2 && Path[1] == ':')
        return Path.substr(0, 2);
    if (Path.size() >= 2 && Path[0] == '\\' && Path[1] == '\\') {
        // For "\\srv\pub\Echo\" Server is 5 and Share is 9, which gives "\\srv\pub". A path that
        // ends before a further backslash is returned whole.
        const size_t Server = Path.find('\\', 2);
        if (Server == std::string::npos)
            return Path;
        const size_t Share = Path.find('\\', Server + 1);
        return Share == std::string::npos ? Path : Path.substr(0, Share);
    }
    // Neither a drive letter nor a UNC path: no drive is known.
    return std::string();
}

std::string ReadAll(TStream& Stream)
{
    // Reads from the current position to the end, so a stream already partly read gives only its
    // rest. An empty stream gives an empty text.
    std::string Text(static_cast<size_t>(Stream.Size() - Stream.Position()), '\0');
    Stream.ReadBuffer(&Text[0], Text.size());
    return Text;
}

}  // namespace

TSetupInstaller::TSetupInstaller()
{
    // Must come first: OpenSetupFile looks into Data, and LoadConfiguration asks ProductVersion()
    // and SetupFileDate(), which read it too.
    Data = std::make_unique<TSetupData>();
    const TStringList IniLines = LoadSetupFileLines("Setup.ini");
    const TStringList LicenseLines = LoadSetupFileLines("Setup.lic");
    // Called here and not in a base constructor, because it needs this class's overrides, and
    // virtual calls reach them only once the base is built.
    LoadConfiguration(IniLines, LicenseLines);
}

std::unique_ptr<TStream> TSetupInstaller::OpenSetupFile(const std::string& FileName) const
{
    // A null result means that the setup data holds no such file; only then is the program's
    // folder tried.
    if (std::unique_ptr<TMemoryStream> Packed = Data->LoadFile(FileName))
        return Packed;
    return std::make_unique<TFileStream>(ExeFolder() + FileName, FileMode::OpenRead);
}

TStringList TSetupInstaller::LoadSetupFileLines(const std::string& FileName) const
{
    const std::unique_ptr<TStream> Stream = OpenSetupFile(FileName);
    std::string Text = ReadAll(*Stream);
    // Editors save UTF-8 with a byte order mark, which would spoil the first line.
    if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        Text.erase(0, 3);
    return SplitLines(Text);
}

TBitmapImage TSetupInstaller::LoadPicture(TJpegDecoder Decode) const
{
    const std::unique_ptr<TStream> Stream = OpenSetupFile("Setup.jpg");
    // This local Data hides the member of the same name. It must outlive the decoding, as Bytes
    // points into it.
    const std::string Data = ReadAll(*Stream);
    const uint8_t* Bytes = reinterpret_cast<const uint8_t*>(Data.data());
    try {
        // The size is checked before the decoder allocates anything for it.
        return Decode(Bytes, Data.size(), ReadJpegFrame(Bytes, Data.size()));
    } catch (const EJpegError& E) {
        // The box names the file, as the packer's message does.
        throw EJpegError("Setup.jpg: " + E.Message);
    }
}

TStringList TSetupInstaller::LoadBundleInfoLines()
{
    return LoadSetupFileLines("BundleInfo.ini");
}

bool TSetupInstaller::ReadRegistryString(TRegistryRoot Root, const std::string& Key, const char* Name,
                                         std::string& Value) const
{
    // A 32-bit program sees the 32-bit view anyway; XP has no other.
    const REGSAM View = sizeof(void*) == 8 && Root == TRegistryRoot::LocalMachine32 ? KEY_WOW64_32KEY : 0;
    // The access flag alone tells LocalMachine32 from the other machine root, since
    // RegistryRootKey gives HKEY_LOCAL_MACHINE for both.
    TRegistry Registry(RegistryRootKey(Root), View);
    return Registry.OpenKeyReadOnly(Key) && Registry.ReadString(Name, Value);
}

bool TSetupInstaller::ReadRegistrySubKeys(TRegistryRoot Root, const std::string& Key,
                                          TStringList& Names) const
{
    TRegistry Registry(RegistryRootKey(Root));
    if (!Registry.OpenKeyReadOnly(Key))
        return false;
    Names = Registry.GetKeyNames();
    return true;
}

bool TSetupInstaller::FileExists(const std::string& Path) const
{
    // The "::" picks the global function; without it the method would call itself without end.
    return ::FileExists(Path);
}

int64_t TSetupInstaller::ComponentSize(const std::string& FolderName) const
{
    return Data->FolderSize(FolderName);
}

TStringList TSetupInstaller::ComponentPaths(const std::string& FolderName) const
{
    return Data->FolderPaths(FolderName);
}

std::string TSetupInstaller::ProgramFilesFolder() const
{
    return GetProgramFilesFolder();
}

std::string TSetupInstaller::CommonFilesFolder() const
{
    return GetCommonFilesFolder();
}

std::string TSetupInstaller::ShellCommonFilesX86Folder() const
{
    // In a 32-bit program the plain common files folder is already the x86 one, so the separate
    // x86 folder is asked for only in a 64-bit program.
    return GetSpecialFolder(sizeof(void*) == 8 ? sfCommonFilesX86 : sfCommonFiles);
}

std::string TSetupInstaller::ShellCommonFilesFolder() const
{
    return GetSpecialFolder(sfCommonFiles);
}

std::string TSetupInstaller::AppDataFolder() const
{
    return GetAppDataFolder();
}

std::string TSetupInstaller::DocumentsFolder() const
{
    return GetMyDocumentsFolder();
}

std::string TSetupInstaller::ProgramsFolder() const
{
    return GetSpecialFolder(sfPrograms);
}

std::string TSetupInstaller::DesktopFolder() const
{
    return GetSpecialFolder(sfDesktop);
}

std::string TSetupInstaller::CommonProgramsFolder() const
{
    return GetSpecialFolder(sfCommonPrograms);
}

std::string TSetupInstaller::CommonDesktopFolder() const
{
    return GetSpecialFolder(sfCommonDesktop);
}

bool TSetupInstaller::CurrentUserName(std::string& Name) const
{
    std::vector<char> Buffer(1024);
    DWORD Size = static_cast<DWORD>(Buffer.size());
    if (!GetUserNameA(Buffer.data(), &Size))
        return false;
    // The system ends the name with a null, so assign stops there and not at the buffer's 1024
    // bytes.
    Name.assign(Buffer.data());
    return true;
}

TUninstallerFile TSetupInstaller::ReadUninstallerFile(const std::string& Path) const
{
    TUninstallerFile File;
    // The result has levels: Exists alone for a file that is there but gave no record, Held in
    // addition when the reader reports it so, and Readable only with name, version and log filled
    // in.
    File.Exists = PathExists(Path);
    if (!File.Exists)
        return File;
    // Damaged, or no uninstaller of ours: not one to replace either.
    UninstallData::TRecord Record;
    const TUninstallerData Found = ReadUninstallerData(Path, Record);
    File.Held = Found == TUninstallerData::Held;
    if (Found != TUninstallerData::Read)
        return File;
    File.ProductName.assign(Record.ExtraData.begin(), Record.ExtraData.end());
    File.Version = Record.Version;
    File.Log = std::move(Record.Log);
    File.Readable = true;
    return File;
}

void TSetupInstaller::ReadUninstallList(TStringList& Names, TStringList& Commands) const
{
    ListUninstallEntries(Names, Commands);
}

bool TSetupInstaller::LoggedItemExists(const std::string& Line) const
{
    return ::LoggedItemExists(Line);
}

TStringList TSetupInstaller::LinksTo(const std::string& Folder, const std::string& Target) const
{
    TStringList Links;
    // The pattern is appended directly, so Folder must end with a backslash.
    TFileEnumerator Found(Folder + "*.lnk", faReadOnly | faArchive);
    while (Found.Next()) {
        std::string Link = Folder + Found.Name();
        // A link whose target cannot be read (a store app's, a shell
        // folder's) is never one of ours.
        const std::string LinkTarget = GetShellLinkTarget(Link);
        if (!LinkTarget.empty() && lstrcmpiA(LinkTarget.c_str(), Target.c_str()) == 0)
            Links.push_back(std::move(Link));
    }
    return Links;
}

bool TSetupInstaller::FreeDiskSpace(const std::string& Root, uint64_t& Bytes) const
{
    ULARGE_INTEGER Available, Total, Free;
    if (!GetDiskFreeSpaceExA(Root.c_str(), &Available, &Total, &Free))
        return false;
    // Available is what this user may still write, which a quota can make smaller than the drive's
    // total free space.
    Bytes = Available.QuadPart;
    return true;
}

void TSetupInstaller::CheckDiskSpace(int64_t RequiredSpace) const
{
    uint64_t Free = 0;
    // The trailing backslash is needed because the system call wants it after a UNC share. A
    // failed query counts as no free space and so ends in ENotEnoughSpace.
    if (!FreeDiskSpace(ExtractFileDrive(FAnswers.ProgramFolder) + "\\", Free))
        Free = 0;
    // 5000000 bytes of files need 6048576 free; exactly that much is enough.
    const uint64_t Needed = static_cast<uint64_t>(RequiredSpace + SpaceReserve);
    if (Free < Needed)
        throw ENotEnoughSpace();
}

bool TSetupInstaller::CanCreateFolder(const std::string& Path) const
{
    // A relative folder would land wherever Setup was started from, and the
    // uninstaller, started elsewhere, could not find it again.
    if (!IsAbsolutePath(Path))
        return false;
    // For "C:\Programs\Echo\" this collects "C:\Programs\Echo", then "C:\Programs", and stops at
    // the drive, which has no parent.
    std::vector<std::string> Levels;  // longest first
    std::string Current = Path;
    for (;;) {
        const std::string Stripped = RemoveBackslash(Current);
        const std::string Parent = ExtractFilePath(Stripped);
        if (Parent.empty() || Parent == Stripped)
            break;
        Levels.push_back(Stripped);
        Current = Parent;
    }
    bool Result = !Levels.empty();
    std::vector<std::string> Created;
    // Walked backwards, so that a parent exists before its child is tried. A level that already
    // exists is no failure, and is not noted in Created.
    for (auto Level = Levels.rbegin(); Level != Levels.rend(); ++Level) {
        if (CreateDirectoryA(Level->c_str(), nullptr))
            Created.push_back(*Level);
        else if (GetLastError() != ERROR_ALREADY_EXISTS)
            Result = false;
    }
    // Deepest first, as only an empty folder can be removed. Only folders made by this test are in
    // the list, so existing ones stay.
    for (auto Folder = Created.rbegin(); Folder != Created.rend(); ++Folder)
        RemoveDirectoryA(Folder->c_str());
    return Result;
}

bool TSetupInstaller::FolderExists(const std::string& Path) const
{
    return DirectoryExists(Path);
}

// Without case, in the system's code page.
bool TSetupInstaller::IsSameFolder(const std::string& A, const std::string& B) const
{
    // With a backslash added to both, "C:\Echo" and "C:\Echo\" compare equal.
    const std::string First = AddBackslash(A), Second = AddBackslash(B);
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, First.c_str(), static_cast<int>(First.size()),
                          Second.c_str(), static_cast<int>(Second.size())) == CSTR_EQUAL;
}

HKEY RegistryRootKey(TRegistryRoot Root)
{
    return Root == TRegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

bool HasAdminRights()
{
    const std::string Base = RemoveBackslash(GetProgramFilesFolder());
    // Tries Test0, Test1 and so on until a name is free: a folder that already exists says nothing
    // about the rights. Another error ends the test with false.
    for (int N = 0;; ++N) {
        const std::string Folder = Base + "\\Test" + std::to_string(N);
        if (CreateDirectoryA(Folder.c_str(), nullptr)) {
            RemoveDirectoryA(Folder.c_str());
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    // Reached only after the folder test has passed; the registry must agree as well.
    TRegistry Registry(HKEY_LOCAL_MACHINE);
    return Registry.OpenKey("SOFTWARE", true);
}
