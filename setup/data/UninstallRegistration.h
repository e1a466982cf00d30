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
    // The log of the same product's uninstaller that File replaces.
    TLogLines EarlierLog;
};
