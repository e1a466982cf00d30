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

// Folders that hosts and Windows own, never removed, also where an
// installation created them: the shell folders, and the plug-in folders that
// hosts look in with the folders above them, which stay with them. A VST 2
// folder chosen for an installation existed before it, and stays as every
// such folder does. Each is a shell folder, given by the digit of its
// TSpecialFolder, and the path below it.
const char* const KeptFolders[] = {
    "0", "1", "2", "3",  // the desktop, documents, the Start menu's Programs, application data
    "4", "4\\VSTPlugins", "4\\Steinberg", "4\\Steinberg\\VSTPlugins",  // Program Files
    "5", "5\\VST2", "5\\VST3", "5\\CLAP", "5\\Steinberg", "5\\Steinberg\\VST2",  // Common Files
    "5\\Avid", "5\\Avid\\Audio", "5\\Avid\\Audio\\Plug-Ins",  // and the folders above
    "5\\Digidesign", "5\\Digidesign\\DAE", "5\\Digidesign\\DAE\\Plug-Ins",  // the kept ones
    "6", "6\\VST2", "6\\VST3", "6\\Steinberg", "6\\Steinberg\\VST2",  // the 32-bit programs' Common Files
    "7", "8",  // the Start menu's Programs and the desktop of all users
};
static_assert(sfDesktop == 0 && sfMyDocuments == 1 && sfPrograms == 2 && sfAppData == 3 && sfProgramFiles == 4 &&
              sfCommonFiles == 5 && sfCommonFilesX86 == 6 && sfCommonPrograms == 7 && sfCommonDesktop == 8);

// This machine as the replay sees it: its kept folders, the entries of the
// list of installed programs that start this uninstaller, and the logs of
// the other uninstallers of ours there.
TReplayScope MachineScope()
{
    TReplayScope Scope;
    Scope.OwnFolder = ComparablePath(ExeFolder());
    for (const char* Kept : KeptFolders)
        AddComparablePath(Scope.KeptFolders, GetSpecialFolder(static_cast<TSpecialFolder>(Kept[0] - '0')) + (Kept + 1));
    const std::string Own = ComparablePath(ProgramFileName());
    TLogLines Names, Commands;
    ListUninstallEntries(Names, Commands);
    for (size_t I = 0; I < Names.size(); ++I) {
        // A command with arguments, or no full path, starts no uninstaller of ours.
        const std::string Program = ComparablePath(Commands[I]);
        UninstallData::TRecord Record;
        if (Program.empty())
            continue;
        if (Program == Own)
            Scope.OwnRegistrations.push_back(Names[I]);
        else if (ReadUninstallerData(Commands[I], Record) == TUninstallerData::Read)
            for (const std::string& Line : Record.Log)
                if (Line.size() > 1 && IsOnDisk(static_cast<TLogKind>(Line[0])))
                    AddComparablePath(Scope.Shared, Line.substr(1));
    }
    return Scope;
}

// Whether the call that just failed found nothing to remove.
bool AlreadyGone()
{
    const DWORD Error = GetLastError();
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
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
    if (Uninstaller->Version.Major > 0)
        Shown += " " + Uninstaller->Version.AsString();
    if (MessageDlg(FormatWith(LoadResString(SUninstallConfirm), Shown), TMsgDlgType::Confirmation,
                   Owner) != TModalResult::Yes)
        return;
    TUninstallBlockedBox Held(Owner, ProductName);
    if (!WaitUntilNotHeld(Uninstaller->FilesToRemove(), Held))
        return;
    if (Uninstaller->Uninstall())
        MessageDlg(LoadResString(Uninstaller->RestartNeeded ? SUninstallAtRestart : SUninstallComplete),
                   TMsgDlgType::Information, Owner);
    else
        MessageDlg(FormatWith(LoadResString(SUninstallIncomplete), ProductName),
                   TMsgDlgType::Information, Owner);
    Uninstaller->DeleteSelf();
}

TUninstaller::TUninstaller()
{
    UninstallData::TRecord Record = ReadOwnUninstallData();
    Log = std::move(Record.Log);
    Version = Record.Version;
    ExtraData = std::move(Record.ExtraData);
}

TLogLines TUninstaller::FilesToRemove() const
{
    const TReplayScope Scope = MachineScope();
    TLogLines Files;
    for (const std::string& Line : Log)
        if (ReplayAction(Line, Scope) == TReplayAction::RemoveFile)
            Files.push_back(Line.substr(1));
    return Files;
}

bool TUninstaller::Uninstall()
{
    Failed = false;
    Notes.clear();
    TRestartRemoval AtRestart;
    const TReplayScope Scope = MachineScope();
    // What is gone already (deleted by hand, by another uninstaller, or by
    // an earlier line: a bundle logs a file once per pass) counts as
    // removed.
    for (auto Line = Log.rbegin(); Line != Log.rend(); ++Line) {
        const TReplayAction Action = ReplayAction(*Line, Scope);
        const std::string Path = Line->empty() ? std::string() : Line->substr(1);
        bool Gone = true;
        switch (Action) {
        case TReplayAction::Refuse:
            Gone = !LoggedItemExists(*Line);
            break;
        case TReplayAction::RemoveFile:
            Gone = DeleteFileA(Path.c_str()) || AlreadyGone();
            break;
        case TReplayAction::RemoveFolder:
            Gone = RemoveFolder(Path, Scope);
            break;
        case TReplayAction::EmptyFolder:
            Gone = EmptyFolder(Path, Scope);
            break;
        case TReplayAction::DeleteKey:
            Gone = TRegistry(LogKeyRoot((*Line)[0])).DeleteKey(Path) || !LoggedItemExists(*Line);
            break;
        default:
            break;
        }
        // What cannot go now goes when Windows restarts: a file, then its
        // folders once they hold nothing else.
        if (!Gone && ((Action == TReplayAction::RemoveFile && AtRestart.AddFile(Path)) ||
                      (Action == TReplayAction::RemoveFolder && AtRestart.AddFolder(Path)))) {
            AddNote(Notes, "Removed when Windows restarts: ", *Line);
        } else if (!Gone) {
            Failed = true;
            AddNote(Notes, Action == TReplayAction::Refuse ? "Passed over: " : "Not removed: ", *Line);
        } else if (Action == TReplayAction::KeepFile || Action == TReplayAction::KeepFolder) {
            AddNote(Notes, "Kept: ", *Line);
        } else if (Action != TReplayAction::Refuse && Action != TReplayAction::Nothing) {
            AddNote(Notes, "Removed: ", *Line);
        }
    }
    RestartNeeded = AtRestart.Any();
    return !Failed;
}

bool TUninstaller::RemoveFolder(const std::string& Path, const TReplayScope& Scope)
{
    // The running program's folder and those above it cannot go while it
    // runs: the batch file removes them, once empty.
    const std::string Folder = ComparablePath(Path);
    if (IsAtOrBelow(Scope.OwnFolder, Folder) && DirectoryExists(Path)) {
        DeferredFolders.push_back(Path);
        return true;
    }
    return RemoveDirectoryA(Path.c_str()) || AlreadyGone() || HoldsShared(Folder, Scope);
}

bool TUninstaller::EmptyFolder(const std::string& Path, const TReplayScope& Scope)
{
    const std::string Folder = AddBackslash(Path);
    TFileEnumerator Files(Folder + "*.*", faAnyFile);
    while (Files.Next())
        if (!Files.HasAttribute(faDirectory))
            DeleteFileA((Folder + Files.Name()).c_str());
    return RemoveFolder(Path, Scope);
}

void TUninstaller::DeleteSelf()
{
    StartSelfDeleteBatch(ProgramFileName(), DeferredFolders);
}
