// An uninstaller's plan as plain text, one action a line in the order of the
// replay, on a machine with the usual Windows folders.
#pragma once

#include "data/UninstallData.h"

#include <string>

// On that machine the uninstaller lies in the folder of the first file that
// its log names (an installation copies its first component, the
// destination's in the usual Setup.ini, first) and is registered under the
// first entry of the list of installed programs that the log names (later
// ones were carried from earlier installations, whose entries it replaced);
// no other uninstaller is registered there.
TLogLines DescribeUninstallPlan(const UninstallData::TRecord& Record);

// Prints the plan of File, an uninstaller carrying its data or the data
// itself; false, printing nothing, when File holds no uninstall data (a
// product folder, say). Damaged data raises.
bool PrintUninstallPlan(const std::string& File);
