// The uninstaller that an installation writes last, and its entry in
// Windows' list of installed programs.
#pragma once

#include "InstallLog.h"

#include <cstdint>
#include <string>

struct TUninstallRegistration {
    std::string File;
    std::string KeyName;
    std::string DisplayName;
    std::string ExtraData;  // the product name, shown by the uninstaller
    // Values of the entry; an empty text is not written.
    std::string DisplayVersion;
    std::string Publisher;
    std::string InstallLocation;
    uint32_t EstimatedSize = 0;  // KiB
    // Of the log of the same product's uninstaller that File replaces, the
    // lines that an installation of this product writes and whose item is
    // still there, carried on; the rest, or the whole log when no
    // installation of this product registered that uninstaller, is left out
    // (NotCarried: those of another kind than gone).
    TLogLines EarlierLog;
    TLogLines NotCarried;
    // Folders that other registered installations created (comparable
    // paths): where this one finds them existing, it takes the created mark.
    TLogLines CreatedFolders;
    // Entries of the list that start File today: earlier installations into
    // the same folder, perhaps under another name. The entry replaces them.
    TLogLines ReplacedEntries;
};
