/*
 * Carries out an uninstall, either with message boxes or driven step by step by the silent run.
 * The data stored with the uninstaller gives the log, and the log together with the state of the
 * machine gives a plan. Each step of the plan is then carried out and noted, and files and folders
 * that resist are put off until Windows restarts. Folders that cannot go while the program runs
 * are collected for the batch that DeleteSelf starts, so that call has to come after Uninstall.
 */
#include "UninstallRun.h"

#include "InstallLock.h"
#include "RestartRemoval.h"
#include "SelfDeleteBatch.h"
#include "SilentLog.h"
#include "UninstallCheck.h"

#include "common/FileEnumerator.h"
#include "common/FileSystem.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/Registry.h"
#include "common/ShellUtils.h"
#include "common/TextUtils.h"
#include "config/SetupInstaller.h"
#include "data/LogScope.h"
#include "data/UninstallPlan.h"
#include "data/Uninstaller.h"
#include "desktop/MessageDialog.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

#include <windows.h>

namespace {

std::string FormatWith(const std::string& Format, const std::string& Value)
{
    return ReplaceFirst(Format, "%s", Value);
}

// This machine as the replay sees it: its kept folders, the entries of the
// list of installed programs that start this uninstaller, and the logs of
// the other uninstallers of ours there.
TReplayScope MachineScope()
{
    TReplayScope Scope;
    // Paths are brought into one comparable form throughout, so that different spellings of a
    // folder or program still match.
    Scope.OwnFolder = ComparablePath(ExeFolder());
    Scope.KeptFolders = KeptFolders(GetSpecialFolder);
    const std::string Own = ComparablePath(ProgramFileName());
    TLogLines Names, Commands;
    ListUninstallEntries(Names, Commands);
    for (size_t I = 0; I < Names.size(); ++I) {
        // A command with arguments, or no full path, starts no uninstaller of ours.
        const std::string Program = ComparablePath(Commands[I]);
        UninstallData::TRecord Record;
        if (Program.empty())
            continue;
        // Entries that start this very program are its own registrations. For any other entry
        // whose program holds readable uninstall data, the files and folders in its log are
        // recorded as shared with that product.
        if (Program == Own)
            Scope.OwnRegistrations.push_back(Names[I]);
        else if (ReadUninstallerData(Commands[I], Record) == TUninstallerData::Read)
            for (const std::string& Line : Record.Log)
                if (Line.size() > 1 && IsOnDisk(static_cast<TLogKind>(Line[0])))
                    AddComparablePath(Scope.Shared, Line.substr(1));
    }
    return Scope;
}

void AddNote(TLogLines& Notes, const char* What, const std::string& Line)
{
    std::string Note = What;
    Note += LoggedItem(Line);
    Notes.push_back(std::move(Note));
}

}  // namespace

TSetupUninstaller::TSetupUninstaller() : Uninstaller(std::make_unique<TUninstaller>())
{
    // The extra data stored with the uninstaller is the product's name, byte for byte.
    ProductName.assign(Uninstaller->ExtraData.begin(), Uninstaller->ExtraData.end());
}

void TSetupUninstaller::Run(HWND Owner)
{
    const TInstallLock Lock(ProductName);
    if (Lock.Taken()) {
        MessageDlg(FormatWith(LoadResString(SInstallInProgress), ProductName), TMsgDlgType::Warning, Owner);
        return;
    }
    if (!HasAdminRights()) {
        MessageDlg(FormatWith(LoadResString(SUninstallRightsRequired), ProductName),
                   TMsgDlgType::Warning, Owner);
        return;
    }
    std::string Shown = ProductName;
    // A major version of 0 shows the name alone.
    if (Uninstaller->Version.Major > 0)
        Shown += " " + Uninstaller->Version.AsString();
    if (MessageDlg(FormatWith(LoadResString(SUninstallConfirm), Shown), TMsgDlgType::Confirmation,
                   Owner) != TModalResult::Yes)
        return;
    TUninstallBlockedBox Held(Owner, ProductName);
    // The same plan serves the check and the removal, so the files probed are the ones that will
    // be deleted.
    const TUninstallPlan Plan = Uninstaller->Plan();
    if (!WaitUntilNotHeld(FilesRemoved(Plan), Held))
        return;
    if (Uninstaller->Uninstall(Plan))
        MessageDlg(LoadResString(Uninstaller->RestartNeeded ? SUninstallAtRestart : SUninstallComplete),
                   TMsgDlgType::Information, Owner);
    else
        MessageDlg(FormatWith(LoadResString(SUninstallIncomplete), ProductName),
                   TMsgDlgType::Information, Owner);
    // Reached even if something was left behind. The returns above skip it, so that a cancelled
    // uninstall keeps its uninstaller.
    Uninstaller->DeleteSelf();
}

TUninstaller::TUninstaller()
{
    UninstallData::TRecord Record = ReadOwnUninstallData();
    Log = std::move(Record.Log);
    Version = Record.Version;
    ExtraData = std::move(Record.ExtraData);
}

TUninstallPlan TUninstaller::Plan() const
{
    return PlanUninstall(Log, MachineScope());
}

// A step that fails does not stop the rest. The result is true if everything went or is set to go
// at restart, so callers also have to read RestartNeeded.
bool TUninstaller::Uninstall(const TUninstallPlan& Plan)
{
    Failed = false;
    Notes.clear();
    TRestartRemoval AtRestart;
    for (const TUninstallAction& Step : Plan) {
        const TReplayAction Action = Step.Action;
        const bool Gone = Carry(Step);
        // What cannot go now goes when Windows restarts: a file, then its
        // folders once they hold nothing else.
        if (!Gone && ((Action == TReplayAction::RemoveFile && AtRestart.AddFile(Step.Item)) ||
                      (Action == TReplayAction::RemoveFolder && AtRestart.AddFolder(Step.Item)))) {
            AddNote(Notes, "Removed when Windows restarts: ", Step.Line());
        } else if (!Gone) {
            Failed = true;
            AddNote(Notes, Action == TReplayAction::Refuse ? "Passed over: " : "Not removed: ", Step.Line());
        } else if (Action == TReplayAction::KeepFile || Action == TReplayAction::KeepFolder) {
            AddNote(Notes, "Kept: ", Step.Line());
        } else if (Action != TReplayAction::Refuse) {
            AddNote(Notes, "Removed: ", Step.Line());
        }
    }
    RestartNeeded = AtRestart.Any();
    return !Failed;
}

// What is gone already (deleted by hand, by another uninstaller, or by an
// earlier action: a bundle logs a file once per pass) counts as removed.
bool TUninstaller::Carry(const TUninstallAction& Step)
{
    const std::string& Path = Step.Item;
    switch (Step.Action) {
    case TReplayAction::Refuse:
        // A refused item counts against the run only while it still exists; once gone, it is not
        // even noted.
        return !LoggedItemExists(Step.Line());
    case TReplayAction::RemoveFile:
        return DeleteFileA(Path.c_str()) || AlreadyGone();
    case TReplayAction::RemoveFolder:
        return RemoveFolder(Step);
    case TReplayAction::EmptyFolder:
        return EmptyFolder(Step);
    case TReplayAction::DeleteKey:
        // A failed deletion still counts as done if the key no longer exists.
        return TRegistry(LogKeyRoot(Step.Kind)).DeleteKey(Path) || !LoggedItemExists(Step.Line());
    default:
        return true;
    }
}

bool TUninstaller::RemoveFolder(const TUninstallAction& Step)
{
    const std::string& Path = Step.Item;
    // Counted as removed now, though the batch deletes it only after this process has ended.
    if (Step.Deferred && DirectoryExists(Path)) {
        DeferredFolders.push_back(Path);
        return true;
    }
    // A folder that stays because it holds another product's items is no failure.
    return RemoveDirectoryA(Path.c_str()) || AlreadyGone() || Step.HoldsShared;
}

bool TUninstaller::EmptyFolder(const TUninstallAction& Step)
{
    const std::string Folder = AddBackslash(Step.Item);
    TFileEnumerator Files(Folder + "*.*", faAnyFile);
    // Deletes only the files directly in the folder, not its subfolders. Failures are ignored
    // here, as a file left behind makes the folder's own removal fail.
    while (Files.Next())
        if (!Files.HasAttribute(faDirectory))
            DeleteFileA((Folder + Files.Name()).c_str());
    return RemoveFolder(Step);
}

void TUninstaller::DeleteSelf()
{
    StartSelfDeleteBatch(ProgramFileName(), DeferredFolders);
}
