// TUninstaller: reads the uninstall data of the running uninstaller copy.
#pragma once

#include "InstallLog.h"
#include "common/ProgramVersion.h"

#include <cstdint>
#include <vector>

class TUninstaller {
public:
    // Reads the uninstall data; every error escapes.
    TUninstaller();
    TUninstaller(const TUninstaller&) = delete;
    TUninstaller& operator=(const TUninstaller&) = delete;

    TLogLines Log;
    TProgramVersion Version;
    std::vector<uint8_t> ExtraData;  // empty: none

    // Reads the data appended to the program file, or Uninstall.dat beside it
    // when the program file carries none.
    void ReadUninstallData();
};
