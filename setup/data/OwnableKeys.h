// Which registry keys the uninstaller may delete. Its log is read from a file
// that may be damaged, or carry lines handed on from elsewhere, so a line
// naming a key that no installation of ours writes is never replayed.
#pragma once

#include "InstallLog.h"

#include <string>
#include <string_view>

// Windows' list of installed programs, below either hive's root.
inline constexpr char UninstallListKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The key of the entry Name in that list, with a backslash in front, as the
// log names it.
std::string UninstallEntryKey(const std::string& Name);

// Key as compared: lower case (ASCII letters), each level followed by one
// backslash, none in front; Software\Wow6432Node\... as Software\..., which a
// 32-bit program sees there. Empty for a key of no level.
std::string ComparableKey(const std::string& Key);

// Whether the comparable key or path Path (ComparableKey, ComparablePath)
// is Parent or lies below it.
bool IsAtOrBelow(const std::string& Path, std::string_view Parent);

// True only for a key at least two levels below Software (Software\Vendor),
// and there not for Software\Microsoft, Software\Classes, Software\Policies
// and what lies below them, but for an entry of the list of installed
// programs named in OwnRegistrations and its keys (never the list itself).
// Keys outside Software (services, the user's Control Panel) are Windows'.
// Letter case and doubled or outer backslashes do not matter.
bool IsOwnableRegistryKey(const std::string& Key, const TLogLines& OwnRegistrations);
