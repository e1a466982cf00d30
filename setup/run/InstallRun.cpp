// The install run of TSetupInstaller: the one operation that changes the
// user's computer, in a fixed order that ends with the uninstaller, so that
// an interrupted run leaves no uninstaller that would claim a complete install.
#include "config/SetupInstaller.h"

#include "common/Exceptions.h"
#include "common/FileEnumerator.h"
#include "common/LibraryLoader.h"
#include "common/PathUtils.h"
#include "common/Registry.h"
#include "common/ShellUtils.h"
#include "common/TextUtils.h"
#include "config/SetupIni.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr int64_t SpaceReserve = 1048576;

// A component line installs when its folder expands to a name and its
// destination to a full path: any other would land wherever Setup was
// started from, and the uninstaller could never find it again.
bool ComponentInstalls(const std::string& Folder, const std::string& Target)
{
    return !Folder.empty() && IsAbsolutePath(Target);
}

// While it lives, Installer's extraction moves the bar from From to To as the
// bytes copied reach Total, and keeps the window answering meanwhile.
class TCopyProgress final : public IExtractProgress {
public:
    TCopyProgress(TInstaller& Installer, IInstallProgress& Progress, int From, int To, int64_t Total)
        : FInstaller(Installer), FProgress(Progress), FFrom(From), FTo(To), FShown(From), FTotal(Total)
    {
        Installer.BytesDone = 0;
        Installer.OnProgress = this;
    }

    ~TCopyProgress() { FInstaller.OnProgress = nullptr; }

    void BytesDone(int64_t Done) override
    {
        const int Percent =
            FTotal > 0 ? FFrom + static_cast<int>((FTo - FFrom) * std::min(Done, FTotal) / FTotal) : FFrom;
        if (Percent != FShown) {
            FShown = Percent;
            FProgress.SetProgress(Percent);
        }
        FProgress.KeepAnswering();
    }

private:
    TInstaller& FInstaller;
    IInstallProgress& FProgress;
    const int FFrom, FTo;
    int FShown;
    const int64_t FTotal;
};

// Owns a library loaded for one call.
class TLibrary {
public:
    explicit TLibrary(const std::string& Path) : FModule(LoadInstalledLibrary(Path)) {}
    ~TLibrary()
    {
        if (FModule)
            FreeLibrary(FModule);
    }
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;
    HMODULE Get() const { return FModule; }

private:
    HMODULE FModule;
};

// "C:" of "C:\Programs\Echo\", "\\server\share" of a UNC path.
std::string ExtractFileDrive(const std::string& Path)
{
    if (Path.size() >= 2 && Path[1] == ':')
        return Path.substr(0, 2);
    if (Path.size() >= 2 && Path[0] == '\\' && Path[1] == '\\') {
        const size_t Server = Path.find('\\', 2);
        if (Server == std::string::npos)
            return Path;
        const size_t Share = Path.find('\\', Server + 1);
        return Share == std::string::npos ? Path : Path.substr(0, Share);
    }
    return std::string();
}

// "#42", "#$2A", "#0x2A": a DWORD value; anything else is a string.
bool IsDwordValue(const std::string& Value, int32_t& Number)
{
    long long Parsed;
    if (Value.size() < 2 || Value[0] != '#' || !TryParseInteger(Value.substr(1), Parsed))
        return false;
    Number = static_cast<int32_t>(Parsed);
    return true;
}

}  // namespace

void TSetupInstaller::Install(IInstallProgress& Progress)
{
    Progress.SetProgress(0);
    Progress.SetStatus("Preparing installation...");
    RequiredSpace = ComputeRequiredSpace();
    CheckDiskSpace();
    Progress.SetProgress(25);
    Progress.SetStatus("Copying files...");
    const bool CallsLibraries = !CallLibraries.empty();
    InstallComponents(Progress, 25, CallsLibraries ? 50 : 75);
    if (CallsLibraries) {
        Progress.SetProgress(50);
        Progress.SetStatus("Initializing components...");
        RunCallLibraries();
    }
    Progress.SetProgress(75);
    Progress.SetStatus("Creating settings...");
    Installer->LogRegistryKey(HKEY_CURRENT_USER, RegistryPath(VersionKey));
    Installer->LogRegistryKey(HKEY_LOCAL_MACHINE, RegistryPath(VersionKey));
    WriteInstallLocation();
    WriteFolderSettings();
    WriteOwnerName();
    WriteRegistrySettings();
    Progress.SetProgress(100);
    CreateShortcuts();
    CreateUninstaller();
}

int64_t TSetupInstaller::ComputeRequiredSpace() const
{
    // Products with sample content exceed 2 GiB, so the sum is 64-bit.
    int64_t Sum = 0;
    for (const std::string& Line : Components)
        Sum += Installer->FolderSize(LineName(Line));
    return Sum;
}

void TSetupInstaller::CheckDiskSpace() const
{
    uint64_t Free = 0;
    if (!FreeDiskSpace(ExtractFileDrive(ProgramFolder) + "\\", Free))
        Free = 0;
    const uint64_t Needed = static_cast<uint64_t>(RequiredSpace + SpaceReserve);
    if (Free < Needed)
        throw ENotEnoughSpace();
}

void TSetupInstaller::InstallComponents(IInstallProgress& Progress, int From, int To)
{
    const TCopyProgress Copy(*Installer, Progress, From, To, CopySize());
    if (IsBundle)
        for (const auto& Item : BundleItems)
            if (Item->Selected)
                ExtractComponents(Item.get());
    ExtractComponents(nullptr);
}

int64_t TSetupInstaller::CopySize()
{
    const auto PassSize = [this](const TSetupBundleItem* Item) {
        int64_t Sum = 0;
        for (const std::string& Line : Components) {
            const std::string Folder = ExpandFolders(LineName(Line), Item);
            if (ComponentInstalls(Folder, ExpandFolders(LineValue(Line), Item)))
                Sum += Installer->FolderSize(Folder);
        }
        return Sum;
    };
    int64_t Sum = PassSize(nullptr);
    if (IsBundle)
        for (const auto& Item : BundleItems)
            if (Item->Selected)
                Sum += PassSize(Item.get());
    return Sum;
}

void TSetupInstaller::ExtractComponents(const TSetupBundleItem* Item)
{
    for (const std::string& Line : Components) {
        const std::string Name = LineName(Line), Destination = LineValue(Line);
        const std::string Folder = ExpandFolders(Name, Item);
        const std::string Target = ExpandFolders(Destination, Item);
        if (!ComponentInstalls(Folder, Target))
            continue;
        TExtractOptions Options;
        Options.Overwrite = (ComponentOptions(Name) & 1) == 0;
        if (IsVst3Destination(Destination))
            Options.RenameFile = RenameForVst3;
        Installer->ExtractFolder(Folder, Target, Item ? Item->FileDate : 0, Options);
    }
}

void TSetupInstaller::RunCallLibraries()
{
    for (const std::string& Line : CallLibraries) {
        const TLibrary Library(ExpandFolders(LineValue(Line), nullptr));
        if (!Library.Get())
            continue;
        using TEntryPoint = void(WINAPI*)();
        const auto Entry = reinterpret_cast<TEntryPoint>(
            reinterpret_cast<void*>(GetProcAddress(Library.Get(), LineName(Line).c_str())));
        if (Entry)
            Entry();
    }
}

void TSetupInstaller::WriteInstallLocation()
{
    TRegistry Registry(HKEY_LOCAL_MACHINE);
    if (!Registry.OpenKey(RegistryPath(VersionKey), true))
        return;
    Registry.WriteString("Location", ProgramFolder);
    Registry.WriteString("VersionString", ProductVersion().AsString());
}

void TSetupInstaller::WriteFolderSettings()
{
    for (size_t I = 0; I < Folders.size(); ++I) {
        const std::string Folder = ExpandFolders(FolderValue(I), nullptr);
        std::string ValueName, KeyPath;
        FolderRegistryValue(I, VersionKey, ValueName, KeyPath);
        if (!IsAbsolutePath(Folder))
            continue;
        TRegistry Registry(HKEY_CURRENT_USER);
        if (Registry.OpenKey(KeyPath, true))
            Registry.WriteString(ValueName, AddBackslash(Folder));
    }
}

void TSetupInstaller::WriteOwnerName()
{
    if (PersonalizeOwner.empty())
        return;
    std::string ValueName, KeyPath;
    SplitRegistryPath(PersonalizeOwner, VersionKey, nullptr, ValueName, KeyPath);
    TRegistry Registry(HKEY_CURRENT_USER);
    if (Registry.OpenKey(KeyPath, true))
        Registry.WriteString(ValueName, OwnerName);
}

void TSetupInstaller::WriteRegistrySettings()
{
    if (IsBundle)
        for (const auto& Item : BundleItems)
            if (Item->Selected)
                WriteItemRegistrySettings(Item.get());
    WriteItemRegistrySettings(nullptr);
}

void TSetupInstaller::WriteItemRegistrySettings(const TSetupBundleItem* Item)
{
    WriteRegistryList(RegistrySettings, HKEY_CURRENT_USER, Item);
    WriteRegistryList(GlobalRegistrySettings, HKEY_LOCAL_MACHINE, Item);
}

void TSetupInstaller::WriteRegistryList(const TStringList& List, HKEY Root,
                                        const TSetupBundleItem* Item)
{
    for (const std::string& Line : List) {
        std::string ValueName, KeyPath;
        SplitRegistryPath(LineName(Line), VersionKey, Item, ValueName, KeyPath);
        const std::string Key = ExpandFolders(KeyPath, Item);
        if (Key.empty())
            continue;
        TRegistry Registry(Root);
        if (!Registry.OpenKey(Key, true))
            continue;
        const std::string Value = LineValue(Line);
        int32_t Number;
        if (IsDwordValue(Value, Number))
            Registry.WriteInteger(ValueName, Number);
        else
            Registry.WriteString(ValueName, ExpandFolders(Value, Item));
    }
}

void TSetupInstaller::CreateShortcuts()
{
    for (const std::string& Line : Shortcuts) {
        const std::string Kind = LineName(Line), Shortcut = LineValue(Line);
        std::string Folder;
        if (Kind == "StartMenu" && (SelectedShortcuts & scStartMenu))
            Folder = GetSpecialFolder(sfPrograms);
        else if (Kind == "Desktop" && (SelectedShortcuts & scDesktop))
            Folder = GetSpecialFolder(sfDesktop);
        Folder = RemoveBackslash(Folder);
        std::string LinkName, Target;
        ShortcutLink(Shortcut, LinkName, Target);
        // An empty target (a plug-in type turned off) would match every link
        // whose target cannot be read.
        if (Folder.empty() || LinkName.empty() || !IsAbsolutePath(Target))
            continue;
        Folder += '\\';
        DeleteShortcutsTo(Folder, Target);
        Installer->CreateShortcut(Folder + LinkName + ".lnk", Target);
    }
}

void TSetupInstaller::DeleteShortcutsTo(const std::string& Folder, const std::string& Target)
{
    TFileEnumerator Links(Folder + "*.lnk", faReadOnly | faArchive);
    while (Links.Next()) {
        const std::string Link = Folder + Links.Name();
        // A link whose target cannot be read (a store app's, a shell
        // folder's) is never one of ours.
        const std::string LinkTarget = GetShellLinkTarget(Link);
        if (!LinkTarget.empty() && lstrcmpiA(LinkTarget.c_str(), Target.c_str()) == 0)
            DeleteFileA(Link.c_str());
    }
}

void TSetupInstaller::CreateUninstaller()
{
    const std::string DisplayName = Trim(FullProductName()).empty() ? UninstallKeyName() : FullProductName();
    Installer->WriteUninstaller(UninstallerFile(ProgramFolder), UninstallKeyName(), DisplayName, ProductName);
}
