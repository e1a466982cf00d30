// The running program as an uninstaller copy: its flag and its uninstall
// data; and what uninstallers ask of the machine.
#pragma once

#include "UninstallData.h"

#include <windows.h>

#include <string>

// Whether the uninstaller flag of the running program file is 1.
bool IsUninstaller();

// The uninstall data appended to the running program file, or Uninstall.dat
// beside it when the program file carries none; every error escapes.
UninstallData::TRecord ReadOwnUninstallData();

// What ReadUninstallerData found.
enum class TUninstallerData {
    Held,     // the file cannot be opened (a running program holds it, or it is missing)
    Foreign,  // no uninstaller carrying its data, or the data is damaged
    Read,
};

// The uninstall data of the uninstaller program File.
TUninstallerData ReadUninstallerData(const std::string& File, UninstallData::TRecord& Record);

// The entries of Windows' list of installed programs under
// HKEY_LOCAL_MACHINE: each key's name, and the command of its
// UninstallString without the quotes around it.
void ListUninstallEntries(TLogLines& Names, TLogLines& Commands);

// The root key of the keys that log lines of Kind ('U', 'C', 'M') name.
HKEY LogKeyRoot(char Kind);

// Whether the file, folder or key that a log line names exists. A file or
// folder named by no full path counts as existing: where it would lie
// depends on the current folder.
bool LoggedItemExists(const std::string& Line);
