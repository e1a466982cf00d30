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
void CarryEarlierLog(TLogLines& Log, const TLogLines& Earlier);
