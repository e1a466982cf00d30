// The uninstaller that an installation writes last, and its entry in
// Windows' list of installed programs.
#pragma once

#include "InstallLog.h"

#include <string>

struct TUninstallRegistration {
    std::string File;
    std::string KeyName;
    std::string DisplayName;
    std::string ExtraData;  // the product name, shown by the uninstaller
    // The log of the same product's uninstaller that File replaces.
    TLogLines EarlierLog;
};
