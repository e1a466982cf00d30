// The uninstall plan: what the replay of an install log does with each line,
// worked out before anything on the machine changes. The uninstall run
// carries it out and reports each outcome; `mksetup plan` prints it.
#pragma once

#include "LogScope.h"

#include <string>
#include <vector>

struct TUninstallAction {
    // Never Nothing: a line of no known kind has no action.
    TReplayAction Action = TReplayAction::Refuse;
    TLogKind Kind = lkFile;  // the line's letter; for a key, its hive
    std::string Item;        // the file, folder or key as logged
    // A folder to remove (RemoveFolder, EmptyFolder) that is the
    // uninstaller's own or one above it: while it exists, the batch file
    // removes it once the uninstaller has ended.
    bool Deferred = false;
    // A folder to remove that holds what another registered installation
    // installed: it counts as removed where that keeps it.
    bool HoldsShared = false;

    std::string Line() const { return LogLine(Kind, Item); }
};

using TUninstallPlan = std::vector<TUninstallAction>;

// The actions in the order of the replay: the last line of Log first. A
// bundle logs an item once per pass, so the plan may name it more than once.
TUninstallPlan PlanUninstall(const TLogLines& Log, const TReplayScope& Scope);

// The files that Plan removes, for the check of files held before it runs.
TLogLines FilesRemoved(const TUninstallPlan& Plan);
