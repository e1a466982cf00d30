// The running program as an uninstaller copy: its flag and its uninstall data.
#pragma once

#include "UninstallData.h"

// Whether the uninstaller flag of the running program file is 1.
bool IsUninstaller();

// The uninstall data appended to the running program file, or Uninstall.dat
// beside it when the program file carries none; every error escapes.
UninstallData::TRecord ReadOwnUninstallData();
