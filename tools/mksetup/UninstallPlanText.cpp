/*
 * Finds the uninstall data in a file, lets PlanUninstall replay its log for an imagined machine
 * and words each resulting step as a line. PrintUninstallPlan reads the record from a program or a
 * bare data file; DescribeUninstallPlan builds the scope that the replay needs from the log itself
 * and the usual Windows folders, then passes each step to ActionLine. Texts stay in Windows-1252
 * until they are printed.
 */
#include "UninstallPlanText.h"

#include "Cp1252.h"
#include "HostSystem.h"
#include "WindowsFolders.h"
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/Stream.h"
#include "data/ProgramMarks.h"
#include "data/UninstallPlan.h"

#include <cstdio>
#include <cstring>

namespace {

// A log line's item as the plan names it: "file C:\...", "folder C:\...\",
// "key HKLM\Software\...".
std::string Item(const TUninstallAction& Step)
{
    if (!IsOnDisk(Step.Kind)) {
        const char* Hive = Step.Kind == lkUserKey ? "HKCU\\" : Step.Kind == lkClassesKey ? "HKCR\\" : "HKLM\\";
        // Leading backslashes are dropped because the hive's name brings its own: "\Software\X"
        // becomes "HKLM\Software\X". An item of nothing but backslashes leaves the hive alone.
        const size_t From = Step.Item.find_first_not_of('\\');
        return "key " + (Hive + (From == std::string::npos ? std::string() : Step.Item.substr(From)));
    }
    return (Step.Kind == lkFile ? "file " : "folder ") + Step.Item;
}

// What no installation of ours writes, so no uninstall removes.
const char* WhyPassedOver(const TUninstallAction& Step)
{
    if (!IsOnDisk(Step.Kind))
        return "a key of Windows or of another program";
    // Of the items on disk, only a tree with an absolute path gets the first reason; the others
    // are put down to their path.
    return Step.Kind == lkTree && IsAbsolutePath(Step.Item) ? "a whole folder outside the uninstaller's"
                                                            : "no full path";
}

std::string ActionLine(const TUninstallAction& Step)
{
    const std::string What = Item(Step);
    switch (Step.Action) {
    case TReplayAction::RemoveFile:
    case TReplayAction::DeleteKey:
        return (Step.Action == TReplayAction::DeleteKey ? "  delete " : "  remove ") + What;
    case TReplayAction::KeepFile:
        return "  keep " + What + " (another registered installation installed it too)";
    case TReplayAction::KeepFolder:
        return "  keep " + What +
               (Step.Kind == lkExistingFolder ? " (it existed before)" : " (a plug-in or shell folder)");
    // Both kinds of removal depend on the folder being empty in the end; they differ in whether
    // its files are deleted first. Deferred and HoldsShared then add when it goes and what may
    // prevent it.
    case TReplayAction::RemoveFolder:
    case TReplayAction::EmptyFolder: {
        std::string Line = Step.Action == TReplayAction::EmptyFolder
                               ? "  empty " + What + " (its files), then remove it"
                               : "  remove " + What;
        Line += Step.Deferred ? " once empty, by the batch file after the uninstaller has ended" : " once empty";
        if (Step.HoldsShared)
            Line += "; another registered installation's files may keep it";
        return Line;
    }
    // Any action without a case above leaves the item alone, and the line says why.
    default:
        return "  pass over " + What + " (" + WhyPassedOver(Step) + ")";
    }
}

// The folder of the log's first file, as logged; empty when it names none.
std::string UninstallerFolder(const TLogLines& Log)
{
    for (const std::string& Line : Log)
        if (Line.size() > 1 && Line[0] == lkFile && IsAbsolutePath(Line.substr(1)))
            return ExtractFilePath(Line.substr(1));
    return std::string();
}

TReplayScope UsualMachineScope(const TLogLines& Log)
{
    TReplayScope Scope;
    // Paths and keys are brought to their comparable form, so that spelling differences do not
    // make the replay miss a match.
    Scope.OwnFolder = ComparablePath(UninstallerFolder(Log));
    Scope.KeptFolders = KeptFolders(UsualWindowsFolder);
    const std::string List = ComparableKey(UninstallListKey);
    for (const std::string& Line : Log) {
        // Lines of other kinds give an empty key, which fails the length test below.
        const std::string Key = Line.size() > 1 && Line[0] == lkMachineKey ? ComparableKey(Line.substr(1)) : "";
        if (Key.size() > List.size() && IsAtOrBelow(Key, List)) {
            // The entry's name runs from the end of the list's key to the next backslash. When
            // there is none, the length comes out huge and substr stops at the end of the key.
            Scope.OwnRegistrations.push_back(Key.substr(List.size(), Key.find('\\', List.size()) - List.size()));
            break;
        }
    }
    return Scope;
}

}  // namespace

TLogLines DescribeUninstallPlan(const UninstallData::TRecord& Record)
{
    std::string Product(Record.ExtraData.begin(), Record.ExtraData.end());
    // A record whose major version is 0 shows the product's name alone.
    if (Record.Version.Major > 0) {
        Product += ' ';
        Product += Record.Version.AsString();
    }
    const std::string Folder = UninstallerFolder(Record.Log);
    TLogLines Lines = {
        Product + ": what its uninstaller does on a machine with the usual folders",
        "Uninstaller's folder: " + (Folder.empty() ? "(none: the log names no file)" : RemoveBackslash(Folder)),
        "Removing, from the log's last line up:",
    };
    for (const TUninstallAction& Step : PlanUninstall(Record.Log, UsualMachineScope(Record.Log)))
        Lines.push_back(ActionLine(Step));
    return Lines;
}

bool PrintUninstallPlan(const std::string& File)
{
    // Tested first, so that a folder is never opened as a file.
    if (HostSystem::IsFolder(File))
        return false;
    UninstallData::TRecord Record;
    try {
        TFileStream Stream(File, FileMode::OpenRead);
        if (ProgramMarks::IsProgramImage(Stream)) {
            if (!UninstallData::ReadCarried(Stream, Record))
                return false;
        } else {
            char Magic[sizeof UninstallData::Signature] = {};
            Stream.SetPosition(0);
            // A file too short to hold the signature is no uninstall data either.
            if (Stream.Read(Magic, sizeof Magic) != sizeof Magic ||
                std::memcmp(Magic, UninstallData::Signature, sizeof Magic) != 0)
                return false;
            // Reading the signature moved the position, and Read starts from the beginning of the
            // data.
            Stream.SetPosition(0);
            Record = UninstallData::Read(Stream);
        }
    } catch (const EFOpenError&) {
        return false;
    }
    for (const std::string& Line : DescribeUninstallPlan(Record))
        std::printf("%s\n", Cp1252ToUtf8(Line).c_str());
    return true;
}
