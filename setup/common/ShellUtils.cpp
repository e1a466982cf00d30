/*
 * Finds Windows folders, writes and reads shell links, chooses link icons and runs the folder
 * dialog. Folder queries go through one replaceable function pointer shared by the whole process;
 * when it answers with an empty path, the functions that have a default go on to a registry value
 * or a fixed path. Links are saved and loaded through a COM object created for each call, so COM
 * must be ready on the thread first. Most failures come back as an empty string, a default or
 * false.
 */
#include "ShellUtils.h"

#include "ComPtr.h"
#include "Exceptions.h"
#include "PathUtils.h"
#include "Registry.h"
#include "Stream.h"
#include "TextUtils.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Indexed directly by TSpecialFolder, so the entries must keep the enum's order. The assertion
// below checks only their number: sfCommonDesktop is 8, so there must be nine.
constexpr int FolderCsidl[] = {
    CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_PROGRAMS, CSIDL_APPDATA, CSIDL_PROGRAM_FILES,
    CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_DESKTOPDIRECTORY,
};
static_assert(sizeof FolderCsidl / sizeof FolderCsidl[0] == sfCommonDesktop + 1,
              "one CSIDL per special folder");

// An item identifier list, freed with the shell's allocator.
class TItemIdList {
public:
    TItemIdList() = default;
    explicit TItemIdList(LPITEMIDLIST List) : FList(List) {}
    // A null list, as left by a failed query or a cancelled dialog, needs no allocator and is
    // skipped.
    ~TItemIdList()
    {
        TComPtr<IMalloc> Malloc;
        if (FList && SUCCEEDED(SHGetMalloc(Malloc.Receive())))
            Malloc->Free(FList);
    }
    TItemIdList(const TItemIdList&) = delete;
    TItemIdList& operator=(const TItemIdList&) = delete;

    LPITEMIDLIST Get() const { return FList; }
    // Only for an empty holder: a list already held would be overwritten without being freed.
    LPITEMIDLIST* Receive() { return &FList; }

private:
    LPITEMIDLIST FList = nullptr;
};

// Asks in two steps, first for the folder's item list and then for its path. A failure in either
// gives an empty string, which the callers take as the sign to use their fallback.
std::string ShellFolder(TSpecialFolder Folder)
{
    TItemIdList List;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, FolderCsidl[Folder], List.Receive())))
        return std::string();
    char Path[MAX_PATH + 1] = {};
    if (!SHGetPathFromIDListA(List.Get(), Path))
        return std::string();
    return Path;
}

// Kept non-null by SetShellFolderLookup, so GetSpecialFolder calls it unchecked.
TShellFolderLookup FolderLookup = ShellFolder;

// With its terminating null; a vector, as std::wstring would bring the C++
// library's whole wide string along.
std::vector<wchar_t> WideName(const std::string& Name)
{
    // The length -1 makes the count include the terminating null: "a.lnk" needs 6. A failed
    // conversion gives 0, and the buffer then holds just a null, an empty name.
    const int Length = MultiByteToWideChar(CP_ACP, 0, Name.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> Buffer(static_cast<size_t>(Length > 0 ? Length : 1), L'\0');
    if (Length > 0)
        MultiByteToWideChar(CP_ACP, 0, Name.c_str(), -1, Buffer.data(), Length);
    return Buffer;
}

// A shell link object with the two interfaces that every use needs.
struct TShellLink {
    TComPtr<IShellLinkA> Link;
    TComPtr<IPersistFile> File;

    TShellLink()
    {
        HRESULT Result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IShellLinkA, Link.ReceiveVoid());
        // Asked only of an object that exists; Result keeps whichever step failed first for the
        // message.
        if (SUCCEEDED(Result))
            Result = Link->QueryInterface(IID_IPersistFile, File.ReceiveVoid());
        if (FAILED(Result))
            throw EOleSysError("Cannot create the shell link object. " +
                               SystemErrorMessage(static_cast<int>(Result)));
    }
};

// Keeps the dot and takes the last one: "a.tar.gz" gives ".gz". Only the file name is searched, so
// that a dot in a folder's name does not count.
std::string ExtractFileExt(const std::string& FileName)
{
    const std::string Name = ExtractFileName(FileName);
    const size_t Dot = Name.rfind('.');
    return Dot == std::string::npos ? std::string() : Name.substr(Dot);
}

// Selects the initial folder when the dialog opens and shows the path of
// each newly selected folder as the status text.
int CALLBACK BrowseCallback(HWND Dialog, UINT Message, LPARAM Param, LPARAM Data)
{
    if (Message == BFFM_INITIALIZED) {
        // Data is the address of BrowseForFolder's Initial, passed on by the shell from
        // Info.lParam.
        const std::string Folder = RemoveBackslash(*reinterpret_cast<const std::string*>(Data));
        // TRUE says that the last argument is a path and not an item identifier list.
        SendMessageA(Dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(Folder.c_str()));
    } else if (Message == BFFM_SELCHANGED) {
        char Path[MAX_PATH + 1] = {};
        if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(Param), Path))
            SendMessageA(Dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(Path));
    }
    return 0;
}

}  // namespace

// Returns the earlier lookup so that a caller can put it back. The pointer is changed without a
// lock, so no other thread should be asking for folders meanwhile.
TShellFolderLookup SetShellFolderLookup(TShellFolderLookup Lookup)
{
    const TShellFolderLookup Previous = FolderLookup;
    FolderLookup = Lookup ? Lookup : ShellFolder;
    return Previous;
}

std::string GetSpecialFolder(TSpecialFolder Folder)
{
    return FolderLookup(Folder);
}

std::string GetSpecialFolderOrDefault(TSpecialFolder Folder, const std::string& ValueName,
                                      const std::string& Default)
{
    const std::string Shell = GetSpecialFolder(Folder);
    if (!Shell.empty())
        return Shell;
    TRegistry Registry(HKEY_LOCAL_MACHINE);
    std::string Value;
    // The second call reads from the key that the first has just opened, so their order matters.
    // An expandable string is returned with its variables as written.
    if (Registry.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion") &&
        Registry.ReadString(ValueName.c_str(), Value) && !Value.empty())
        return Value;
    return Default;
}

std::string GetProgramFilesFolder()
{
    return GetSpecialFolderOrDefault(sfProgramFiles, "ProgramFilesDir", "C:\\Program Files");
}

std::string GetCommonFilesFolder()
{
    return GetSpecialFolderOrDefault(sfCommonFiles, "CommonFilesDir",
                                     "C:\\Program Files\\Common Files");
}

std::string GetMyDocumentsFolder()
{
    const std::string Folder = GetSpecialFolder(sfMyDocuments);
    return Folder.empty() ? "C:\\My Documents" : Folder;
}

// Without an application data folder the programs' folder serves. That one ends in a fixed path,
// so the result is not empty.
std::string GetAppDataFolder()
{
    const std::string Folder = GetSpecialFolder(sfAppData);
    return Folder.empty() ? GetProgramFilesFolder() : Folder;
}

// Only the result of the final save decides the return value; the setters' results are dropped.
bool CreateShellLink(const std::string& LinkFile, const std::string& Target)
{
    std::string IconFile;
    int32_t IconIndex;
    GetFileIcon(Target, IconFile, IconIndex);
    TShellLink Link;
    // Setting a field or saving may fail without an error: a missing link
    // is no reason to stop an installation.
    Link.Link->SetPath(Target.c_str());
    Link.Link->SetWorkingDirectory(ExtractFilePath(Target).c_str());
    Link.Link->SetIconLocation(IconFile.c_str(), IconIndex);
    return SUCCEEDED(Link.File->Save(WideName(LinkFile).data(), TRUE));
}

// Follows two registry steps: the extension's key names a file type, whose DefaultIcon names the
// icon. If ".abc" leads to "abcfile" and its DefaultIcon is "C:\x.dll,-3", the result is
// "C:\x.dll" with index -3.
void GetFileIcon(const std::string& FileName, std::string& IconFile, int32_t& IconIndex)
{
    // Set first, as each early return below leaves this answer: the file itself, icon 0.
    IconFile = FileName;
    IconIndex = 0;
    const std::string Ext = ExtractFileExt(FileName);
    if (SameTextAscii(Ext, ".ico") || SameTextAscii(Ext, ".exe"))
        return;
    TRegistry Registry(HKEY_CLASSES_ROOT);
    std::string FileType, Icon;
    // The empty name reads the key's default value.
    if (!Registry.OpenKeyReadOnly("\\" + Ext) || !Registry.ReadString("", FileType) ||
        FileType.empty())
        return;
    if (!Registry.OpenKeyReadOnly("\\" + FileType + "\\DefaultIcon") ||
        !Registry.ReadString("", Icon))
        return;
    IconFile = Trim(Icon);
    const size_t Comma = IconFile.find(',');
    int32_t Index;
    // Cut only where a number follows the first comma. "C:\a,b\x.ico" leaves "b\x.ico", which is
    // no number, so the whole text stays the file name and the index stays 0.
    if (Comma != std::string::npos && TryParseInt32(Trim(IconFile.substr(Comma + 1)), Index)) {
        IconIndex = Index;
        IconFile.resize(Comma);
    }
}

std::string GetShellLinkTarget(const std::string& LinkFile)
{
    TShellLink Link;
    if (FAILED(Link.File->Load(WideName(LinkFile).data(), STGM_READ)))
        return std::string();
    char Path[MAX_PATH] = {};
    // Compared with S_OK because GetPath reports a link without a path as S_FALSE, which SUCCEEDED
    // would accept.
    if (Link.Link->GetPath(Path, MAX_PATH, nullptr, 0) != S_OK)
        return std::string();
    return std::string(Path, strnlen(Path, MAX_PATH));
}

std::string BrowseForFolder(HWND Owner, const std::string& Title, const std::string& Initial)
{
    char DisplayName[MAX_PATH] = {};
    BROWSEINFOA Info{};
    Info.hwndOwner = Owner;
    Info.pszDisplayName = DisplayName;
    Info.lpszTitle = Title.c_str();
    Info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
    Info.lpfn = BrowseCallback;
    // A pointer to the caller's string is enough: the dialog is modal, so Initial outlives every
    // callback.
    Info.lParam = reinterpret_cast<LPARAM>(&Initial);
    // Null when the user cancels; otherwise the list is ours to free.
    const TItemIdList Chosen(SHBrowseForFolderA(&Info));
    char Path[MAX_PATH + 1] = {};
    if (Chosen.Get() && SHGetPathFromIDListA(Chosen.Get(), Path))
        return Path;
    return Initial;
}
