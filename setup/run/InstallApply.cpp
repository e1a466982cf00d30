#include "run/InstallApply.h"

#include "common/ComPtr.h"
#include "common/Exceptions.h"
#include "common/FileSystem.h"
#include "common/KernelHandle.h"
#include "common/LibraryLoader.h"
#include "common/PathUtils.h"
#include "common/Registry.h"
#include "common/ReplacingFile.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"
#include "config/SetupInstaller.h"
#include "data/Extraction.h"
#include "data/UninstallerWriter.h"
#include "run/InstallJournal.h"
#include "run/SilentRun.h"

#include <windows.h>

#include <algorithm>

namespace {

DECLARE_EXCEPTION(EInstallCancelled, Exception);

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
        if (FProgress.CancelRequested())
            throw EInstallCancelled("The installation was cancelled.");
    }

private:
    IInstallProgress& FProgress;
    const int FFrom, FTo;
    int FShown;
    const int64_t FTotal;
    int64_t FDone = 0;
};

// The earlier release's items that this one replaces by an item of the other
// kind, from the last line up: a bundle's files before its folders. Files
// are set aside beside the outermost folder that goes, so that the folders
// can go, empty, as before. One that is gone already is removed.
void RemoveReplaced(const TLogLines& Replaced, TInstallJournal& Journal)
{
    std::string Outermost;
    for (const std::string& Line : Replaced)
        if (Line[0] != lkFile && (Outermost.empty() || Line.size() < Outermost.size()))
            Outermost = Line.substr(1);
    const std::string AsideFolder = Outermost.empty() ? std::string() : ExtractFilePath(RemoveBackslash(Outermost));
    for (auto Line = Replaced.rbegin(); Line != Replaced.rend(); ++Line) {
        const std::string Path = Line->substr(1);
        if ((*Line)[0] == lkFile) {
            const std::string Aside = SetAside(Path, AsideFolder);
            if (!Aside.empty()) {
                Journal.SetAside(Path, Aside);
                continue;
            }
        } else if (RemoveDirectoryA(Path.c_str())) {
            Journal.FolderRemoved(Path);
            continue;
        }
        const int Error = LastSystemError();
        if (PathExists(Path))
            throw EFCreateError("Cannot remove \"" + Path + "\" of the earlier installation. " +
                                SystemErrorMessage(Error));
    }
}

// The journal takes what the copy wrote also when it fails half-way.
void CopyComponent(const TSetupData& Data, const TComponentCopy& Copy, TInstallLog& Log, IExtractProgress& Progress,
                   TInstallJournal& Journal)
{
    TExtractOptions Options;
    Options.Overwrite = Copy.Overwrite;
    if (Copy.RenameForVst3)
        Options.RenameFile = TSetupModel::RenameForVst3;
    std::vector<TKeptFile> Kept;
    Options.KeepReplaced = &Kept;
    const size_t From = Log.Lines().size();
    try {
        ExtractFolder(Data, Copy.Folder, Copy.Destination, Copy.FileDate, Log, Options, &Progress);
    } catch (...) {
        Journal.TakeLog(Log.Lines(), From, Kept);
        throw;
    }
    Journal.TakeLog(Log.Lines(), From, Kept);
}

using TEntryPoint = void(WINAPI*)();

// The thread has COM as the program's own thread has it.
DWORD WINAPI CallEntry(LPVOID Entry)
{
    const TComApartment Com;
    reinterpret_cast<TEntryPoint>(Entry)();
    return 0;
}

// A vendor's function may take minutes (a sample library indexed, a server
// asked): it runs on a thread of its own while the window keeps answering,
// so that Windows never shows the wizard as not responding.
void CallAnswering(TEntryPoint Entry, IInstallProgress& Progress)
{
    const TKernelHandle Thread(CreateThread(nullptr, 0, CallEntry, reinterpret_cast<LPVOID>(Entry), 0, nullptr));
    if (!Thread.Valid()) {
        Entry();
        return;
    }
    while (WaitForSingleObject(Thread.Get(), 50) == WAIT_TIMEOUT)
        Progress.KeepAnswering();
}

// A library that does not load, or lacks the entry, is passed over.
void RunLibraryCalls(const std::vector<TLibraryCall>& Calls, IInstallProgress& Progress)
{
    for (const TLibraryCall& Call : Calls) {
        const TLibrary Library(LoadInstalledLibrary(Call.Path));
        if (!Library.Get())
            continue;
        const auto Entry = reinterpret_cast<TEntryPoint>(
            reinterpret_cast<void*>(GetProcAddress(Library.Get(), Call.Entry.c_str())));
        if (Entry)
            CallAnswering(Entry, Progress);
    }
    // A cancel asked for meanwhile undoes the run as one during the copy does.
    if (Progress.CancelRequested())
        throw EInstallCancelled("The installation was cancelled.");
}

// A key that cannot be opened or created is passed over.
void WriteRegistry(const std::vector<TRegistryWrite>& Writes, TInstallLog& Log, TInstallJournal& Journal)
{
    for (const TRegistryWrite& Write : Writes) {
        if (Write.Action == TRegistryAction::LogKey) {
            Log.Add(Write.Root == TRegistryRoot::CurrentUser ? lkUserKey : lkMachineKey, Write.Key);
            continue;
        }
        const HKEY Root = RegistryRootKey(Write.Root);
        Journal.BeforeValue(Root, Write.Key, Write.Name);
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
void CreateLinkFolders(const TShortcut& Link, TInstallLog& Log, TInstallJournal& Journal)
{
    const size_t Base = Link.Folder.size() - Link.OwnFolders.size();
    for (size_t End = Link.Folder.find('\\', Base); End != std::string::npos;
         End = Link.Folder.find('\\', End + 1)) {
        const std::string Level = Link.Folder.substr(0, End + 1);
        if (DirectoryExists(Level))
            Log.Add(lkExistingFolder, Level);
        else if (CreateDirectoryA(Level.c_str(), nullptr)) {
            Log.Add(lkFolder, Level);
            Journal.TakeLog(Log.Lines(), Log.Lines().size() - 1, {});
        }
    }
}

// A link that cannot be saved is passed over. The links it replaces, and
// one of its name, are set aside.
void CreateShortcuts(const std::vector<TShortcut>& Links, TInstallLog& Log, TInstallJournal& Journal)
{
    for (const TShortcut& Link : Links) {
        CreateLinkFolders(Link, Log, Journal);
        const std::string File = Link.Folder + Link.LinkName + ".lnk";
        std::vector<std::string> Earlier = Link.Replaces;
        if (FileExists(File) && std::find(Earlier.begin(), Earlier.end(), File) == Earlier.end())
            Earlier.push_back(File);
        for (const std::string& Path : Earlier) {
            const std::string Aside = SetAside(Path);
            if (!Aside.empty())
                Journal.SetAside(Path, Aside);
        }
        if (CreateShellLink(File, Link.Target)) {
            Log.Add(lkFile, File);
            Journal.TakeLog(Log.Lines(), Log.Lines().size() - 1, {});
        }
    }
}

}  // namespace

void ApplyInstall(const TInstallPlan& Plan, const TSetupData& Data, IInstallProgress& Progress, TInstallLog& Log)
{
    TInstallJournal Journal;
    try {
        Progress.SetProgress(25);
        Progress.SetStatus("Copying files...");
        const bool CallsLibraries = !Plan.LibraryCalls.empty();
        {
            TCopyProgress Copying(Progress, 25, CallsLibraries ? 50 : 75, Plan.CopySize());
            RemoveReplaced(Plan.Replaced, Journal);
            for (const TComponentCopy& Copy : Plan.Copies)
                CopyComponent(Data, Copy, Log, Copying, Journal);
        }
        if (CallsLibraries) {
            Progress.SetProgress(50);
            Progress.SetStatus("Initializing components...");
            RunLibraryCalls(Plan.LibraryCalls, Progress);
        }
        Progress.SetProgress(75);
        Progress.SetStatus("Creating settings...");
        WriteRegistry(Plan.Registry, Log, Journal);
        Progress.SetProgress(100);
        CreateShortcuts(Plan.Shortcuts, Log, Journal);
        // Replaces an earlier Uninst.exe only once the new one is complete.
        WriteUninstaller(Plan.Uninstaller, Data.Version(), Log);
    } catch (const std::exception& E) {
        const int Code = dynamic_cast<const EInstallCancelled*>(&E) ? ecUserCancelled : InstallFailureCode(E);
        const auto* Ours = dynamic_cast<const Exception*>(&E);
        throw EInstallUndone(E.what(), Ours ? Ours->ClassName() : "std::exception", Code, Journal.Rollback());
    }
    // Nothing fails from here: registry errors leave the entry out.
    RegisterUninstaller(Plan.Uninstaller);
    Journal.Commit();
}
