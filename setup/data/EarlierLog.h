// An installation into a folder that holds an earlier installation's
// uninstaller replaces it; what only the earlier log names would then stay
// behind forever. Its lines are carried into the new log instead, so that
// one uninstall removes what every installation there created.
#pragma once

#include "InstallLog.h"

// Adds to Log the lines of Earlier (an earlier log, already reduced to the
// lines whose file, folder or key still exists) that Log does not name, in
// places where the backward replay removes them correctly: files and keys
// first, each folder after what lies inside it and before its parent. A
// folder that Log found existing ('E') but that the earlier installation
// created ('D', 'T') takes the earlier kind, so it goes when it is empty.
// Returns the lines carried.
TLogLines CarryEarlierLog(TLogLines& Log, const TLogLines& Earlier);

// Gives the kind 'D' to each line of Log that names a folder found existing
// ('E') that another registered installation created: Created holds the
// comparable paths of such folders. A folder that installations of ours
// share then goes, once empty, with whichever uninstaller runs last.
void MarkCreatedFolders(TLogLines& Log, const TLogLines& Created);
