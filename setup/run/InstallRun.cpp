#include "run/InstallRun.h"

#include "common/Exceptions.h"
#include "common/FileEnumerator.h"
#include "common/FileSystem.h"
#include "common/LibraryLoader.h"
#include "common/Registry.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"
#include "config/InstallPlan.h"

#include <windows.h>

#include <algorithm>

namespace {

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

// The earlier release's items that this one replaces by an item of the other
// kind, from the last line up: a bundle's files before its folders. One that
// is gone already is removed.
void RemoveReplaced(const TLogLines& Replaced)
{
    for (auto Line = Replaced.rbegin(); Line != Replaced.rend(); ++Line) {
        const std::string Path = Line->substr(1);
        const bool IsFile = (*Line)[0] == lkFile;
        if (IsFile ? DeleteFileA(Path.c_str()) : RemoveDirectoryA(Path.c_str()))
            continue;
        const int Error = LastSystemError();
        if (PathExists(Path))
            throw EFCreateError("Cannot remove \"" + Path + "\" of the earlier installation. " +
                                SystemErrorMessage(Error));
    }
}

void CopyComponent(TInstaller& Installer, const TComponentCopy& Copy)
{
    TExtractOptions Options;
    Options.Overwrite = Copy.Overwrite;
    if (Copy.RenameForVst3)
        Options.RenameFile = TSetupModel::RenameForVst3;
    Installer.ExtractFolder(Copy.Folder, Copy.Destination, Copy.FileDate, Options);
}

// A library that does not load, or lacks the entry, is passed over.
void RunLibraryCalls(const std::vector<TLibraryCall>& Calls)
{
    for (const TLibraryCall& Call : Calls) {
        const TLibrary Library(LoadInstalledLibrary(Call.Path));
        if (!Library.Get())
            continue;
        using TEntryPoint = void(WINAPI*)();
        const auto Entry = reinterpret_cast<TEntryPoint>(
            reinterpret_cast<void*>(GetProcAddress(Library.Get(), Call.Entry.c_str())));
        if (Entry)
            Entry();
    }
}

// A key that cannot be opened or created is passed over.
void WriteRegistry(TInstaller& Installer, const std::vector<TRegistryWrite>& Writes)
{
    for (const TRegistryWrite& Write : Writes) {
        const HKEY Root = RegistryRootKey(Write.Root);
        if (Write.Action == TRegistryAction::LogKey) {
            Installer.LogRegistryKey(Root, Write.Key);
            continue;
        }
        TRegistry Registry(Root);
        if (!Registry.OpenKey(Write.Key, true))
            continue;
        if (Write.Action == TRegistryAction::WriteDword)
            Registry.WriteInteger(Write.Name.c_str(), Write.Number);
        else
            Registry.WriteString(Write.Name.c_str(), Write.Text);
    }
}

void DeleteShortcutsTo(const std::string& Folder, const std::string& Target)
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

// The link's own folders, level by level below the shell folder, which is
// the user's and never one for the uninstaller to remove.
void CreateLinkFolders(TInstaller& Installer, const TShortcut& Link)
{
    const size_t Base = Link.Folder.size() - Link.OwnFolders.size();
    for (size_t End = Link.Folder.find('\\', Base); End != std::string::npos;
         End = Link.Folder.find('\\', End + 1)) {
        const std::string Level = Link.Folder.substr(0, End + 1);
        if (DirectoryExists(Level))
            Installer.AddLogItem(lkExistingFolder, Level);
        else if (CreateDirectoryA(Level.c_str(), nullptr))
            Installer.AddLogItem(lkFolder, Level);
    }
}

void CreateShortcuts(TInstaller& Installer, const std::vector<TShortcut>& Links)
{
    for (const TShortcut& Link : Links) {
        CreateLinkFolders(Installer, Link);
        DeleteShortcutsTo(Link.Folder, Link.Target);
        Installer.CreateShortcut(Link.Folder + Link.LinkName + ".lnk", Link.Target);
    }
}

}  // namespace

void RunInstall(TSetupInstaller& Model, IInstallProgress& Progress)
{
    Progress.SetProgress(0);
    Progress.SetStatus("Preparing installation...");
    const TInstallPlan Plan = Model.PlanInstall();
    Model.CheckDiskSpace(Plan.RequiredSpace);
    Progress.SetProgress(25);
    Progress.SetStatus("Copying files...");
    const bool CallsLibraries = !Plan.LibraryCalls.empty();
    {
        const TCopyProgress Copying(*Model.Installer, Progress, 25, CallsLibraries ? 50 : 75, Plan.CopySize());
        RemoveReplaced(Plan.Replaced);
        for (const TComponentCopy& Copy : Plan.Copies)
            CopyComponent(*Model.Installer, Copy);
    }
    if (CallsLibraries) {
        Progress.SetProgress(50);
        Progress.SetStatus("Initializing components...");
        RunLibraryCalls(Plan.LibraryCalls);
    }
    Progress.SetProgress(75);
    Progress.SetStatus("Creating settings...");
    WriteRegistry(*Model.Installer, Plan.Registry);
    Progress.SetProgress(100);
    CreateShortcuts(*Model.Installer, Plan.Shortcuts);
    Model.Installer->WriteUninstaller(Plan.Uninstaller);
}
