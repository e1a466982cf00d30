/*
 * Turns an install plan into the paths that the run would touch, probes them and words the blocked
 * ones for a report. InstallTargets feeds FindBlocked, which WaitUntilWritable repeats for as long
 * as the question asks for another try; BlockedLines formats the same findings.
 */
#include "WriteCheck.h"

#include "common/PathUtils.h"
#include "common/TextUtils.h"
#include "data/LogScope.h"

std::vector<std::string> DistinctPaths(std::vector<std::string> Paths)
{
    // As many as an install log has lines: a linear search does.
    std::vector<std::string> Kept, Seen;
    for (std::string& Path : Paths) {
        // The comparable form only decides equality; the path kept is the first spelling as it was
        // given.
        std::string Comparable = ComparablePath(Path);
        if (Comparable.empty() || IndexOf(Seen, Comparable) < Seen.size())
            continue;
        Seen.push_back(std::move(Comparable));
        Kept.push_back(std::move(Path));
    }
    return Kept;
}

TWriteTargets InstallTargets(const TInstallPlan& Plan)
{
    std::vector<std::string> Files, Folders;
    // A replaced item is a log line, its kind letter followed by the path; folders and keys are
    // passed over.
    for (const std::string& Line : Plan.Replaced)
        if (Line.size() > 1 && Line[0] == lkFile)
            Files.push_back(Line.substr(1));
    for (const TComponentCopy& Copy : Plan.Copies)
        for (const std::string& Target : Copy.Targets) {
            // A trailing backslash marks a folder, not a file to write. Target must not be empty,
            // as back() needs a character.
            if (Target.back() == '\\')
                continue;
            if (Copy.Overwrite)
                Files.push_back(Target);
            // Added even when existing files are kept, since the copy may still put new files
            // there.
            Folders.push_back(ExtractFilePath(Target));
        }
    for (const TShortcut& Link : Plan.Shortcuts) {
        for (const std::string& Earlier : Link.Replaces)
            Files.push_back(Earlier);
        // Joined without a separator, so Link.Folder has to end in a backslash.
        Files.push_back(Link.Folder + Link.LinkName + ".lnk");
    }
    const std::string& Uninstaller = Plan.Uninstaller.File;
    if (!Uninstaller.empty()) {
        Files.push_back(Uninstaller);
        Folders.push_back(ExtractFilePath(Uninstaller));
    }
    return {DistinctPaths(std::move(Files)), DistinctPaths(std::move(Folders))};
}

std::vector<TBlockedTarget> FindBlocked(const TWriteTargets& Targets, ITargetProbe& Probe)
{
    std::vector<TBlockedTarget> Blocked;
    for (const std::string& File : Targets.Files) {
        const TTargetState State = Probe.FileState(File);
        if (State == TTargetState::Free)
            continue;
        TBlockedTarget& Target = Blocked.emplace_back();
        Target.Path = File;
        Target.State = State;
        if (State == TTargetState::InUse)
            Target.Programs = Probe.ProgramsUsing(File);
    }
    for (const std::string& Folder : Targets.Folders) {
        const TTargetState State = Probe.FolderState(Folder);
        if (State != TTargetState::Free)
            Blocked.push_back({RemoveBackslash(Folder), true, State, {}});
    }
    return Blocked;
}

std::vector<std::string> BlockedLines(const std::vector<TBlockedTarget>& Blocked, const TBlockedWording& Wording)
{
    std::vector<std::string> Lines;
    for (const TBlockedTarget& Target : Blocked) {
        const std::string* Format = &Wording.FileNotWritable;
        std::string Programs;
        if (Target.IsFolder) {
            Format = &Wording.FolderNotWritable;
        } else if (Target.State == TTargetState::InUse) {
            // A file in use whose holders are unknown gets the wording without programs; two
            // holders A and B read "A, B".
            Format = Target.Programs.empty() ? &Wording.InUseByAnother : &Wording.InUse;
            for (const std::string& Program : Target.Programs)
                Programs += (Programs.empty() ? "" : ", ") + Program;
        }
        Lines.push_back(FillPlaceholders(*Format, {Target.Path, Programs}));
    }
    return Lines;
}

bool WaitUntilWritable(const TWriteTargets& Targets, ITargetProbe& Probe, IBlockedQuestion& Question)
{
    for (;;) {
        // Each round probes every target afresh, because other files may have become blocked while
        // the question was open.
        const std::vector<TBlockedTarget> Blocked = FindBlocked(Targets, Probe);
        if (Blocked.empty())
            return true;
        if (!Question.RetryBlocked(Blocked))
            return false;
    }
}
