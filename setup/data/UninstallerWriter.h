// The last steps of an install run: Uninst.exe, a copy of the running
// program carrying the install log, and its entry in Windows' list of
// installed programs.
#pragma once

#include "InstallLog.h"
#include "UninstallRegistration.h"
#include "common/ProgramVersion.h"

// Adds the entry's key to Log, takes on the created marks and the earlier
// log's lines that Entry carries, then writes Entry.File as a copy of the
// running program marked as uninstaller, followed by the uninstall data (the
// log, Version, Entry.ExtraData). File errors escape; an existing file is
// replaced only once the new one is complete.
void WriteUninstaller(const TUninstallRegistration& Entry, const TProgramVersion& Version, TInstallLog& Log);

// Removes the entries that Entry replaces and writes Entry's. Registry
// errors are ignored: the uninstaller works without its entry.
void RegisterUninstaller(const TUninstallRegistration& Entry);
