// Which registry keys the uninstaller may delete. Its log is read from a file
// that may be damaged, so a line naming a key that no installation could own
// is never replayed.
#pragma once

#include <string>

// False for a key with fewer than two levels below its root (Software,
// System), for Software\Microsoft, Software\Classes, Software\Policies and
// everything below them, but for a product's registration below
// Software\Microsoft\Windows\CurrentVersion\Uninstall (never that key
// itself); Software\Wow6432Node\... counts as Software\.... Letter case and
// doubled or outer backslashes do not matter.
bool IsOwnableRegistryKey(const std::string& Key);
