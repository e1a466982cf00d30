#include "run/InstallApply.h"

#include "common/Exceptions.h"
#include "common/FileSystem.h"
#include "common/LibraryLoader.h"
#include "common/Registry.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"
#include "config/SetupInstaller.h"
#include "data/Extraction.h"
#include "data/UninstallerWriter.h"

#include <windows.h>

#include <algorithm>

namespace {

// Moves the bar from From to To as the bytes copied reach Total, and keeps
// the window answering meanwhile.
class TCopyProgress final : public IExtractProgress {
public:
    TCopyProgress(IInstallProgress& Progress, int From, int To, int64_t Total)
        : FProgress(Progress), FFrom(From), FTo(To), FShown(From), FTotal(Total)
    {
    }

    void BytesDone(int64_t Count) override
    {
        FDone += Count;
        const int Percent =
            FTotal > 0 ? FFrom + static_cast<int>((FTo - FFrom) * std::min(FDone, FTotal) / FTotal) : FFrom;
        if (Percent != FShown) {
            FShown = Percent;
            FProgress.SetProgress(Percent);
        }
        FProgress.KeepAnswering();
    }

private:
    IInstallProgress& FProgress;
    const int FFrom, FTo;
    int FShown;
    const int64_t FTotal;
    int64_t FDone = 0;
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

void CopyComponent(const TSetupData& Data, const TComponentCopy& Copy, TInstallLog& Log, IExtractProgress& Progress)
{
    TExtractOptions Options;
    Options.Overwrite = Copy.Overwrite;
    if (Copy.RenameForVst3)
        Options.RenameFile = TSetupModel::RenameForVst3;
    ExtractFolder(Data, Copy.Folder, Copy.Destination, Copy.FileDate, Log, Options, &Progress);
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
void WriteRegistry(const std::vector<TRegistryWrite>& Writes, TInstallLog& Log)
{
    for (const TRegistryWrite& Write : Writes) {
        if (Write.Action == TRegistryAction::LogKey) {
            Log.Add(Write.Root == TRegistryRoot::CurrentUser ? lkUserKey : lkMachineKey, Write.Key);
            continue;
        }
        const HKEY Root = RegistryRootKey(Write.Root);
        TRegistry Registry(Root);
        if (!Registry.OpenKey(Write.Key, true))
            continue;
        if (Write.Action == TRegistryAction::WriteDword)
            Registry.WriteInteger(Write.Name.c_str(), Write.Number);
        else
            Registry.WriteString(Write.Name.c_str(), Write.Text);
    }
}

// The link's own folders, level by level below the shell folder, which is
// the user's and never one for the uninstaller to remove.
void CreateLinkFolders(const TShortcut& Link, TInstallLog& Log)
{
    const size_t Base = Link.Folder.size() - Link.OwnFolders.size();
    for (size_t End = Link.Folder.find('\\', Base); End != std::string::npos;
         End = Link.Folder.find('\\', End + 1)) {
        const std::string Level = Link.Folder.substr(0, End + 1);
        if (DirectoryExists(Level))
            Log.Add(lkExistingFolder, Level);
        else if (CreateDirectoryA(Level.c_str(), nullptr))
            Log.Add(lkFolder, Level);
    }
}

// A link that cannot be saved is passed over.
void CreateShortcuts(const std::vector<TShortcut>& Links, TInstallLog& Log)
{
    for (const TShortcut& Link : Links) {
        CreateLinkFolders(Link, Log);
        for (const std::string& Earlier : Link.Replaces)
            DeleteFileA(Earlier.c_str());
        const std::string File = Link.Folder + Link.LinkName + ".lnk";
        if (CreateShellLink(File, Link.Target))
            Log.Add(lkFile, File);
    }
}

}  // namespace

void ApplyInstall(const TInstallPlan& Plan, const TSetupData& Data, IInstallProgress& Progress, TInstallLog& Log)
{
    Progress.SetProgress(25);
    Progress.SetStatus("Copying files...");
    const bool CallsLibraries = !Plan.LibraryCalls.empty();
    {
        TCopyProgress Copying(Progress, 25, CallsLibraries ? 50 : 75, Plan.CopySize());
        RemoveReplaced(Plan.Replaced);
        for (const TComponentCopy& Copy : Plan.Copies)
            CopyComponent(Data, Copy, Log, Copying);
    }
    if (CallsLibraries) {
        Progress.SetProgress(50);
        Progress.SetStatus("Initializing components...");
        RunLibraryCalls(Plan.LibraryCalls);
    }
    Progress.SetProgress(75);
    Progress.SetStatus("Creating settings...");
    WriteRegistry(Plan.Registry, Log);
    Progress.SetProgress(100);
    CreateShortcuts(Plan.Shortcuts, Log);
    WriteUninstaller(Plan.Uninstaller, Data.Version(), Log);
    RegisterUninstaller(Plan.Uninstaller);
}
