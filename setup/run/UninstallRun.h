// The uninstall run: rights test, confirmation, the backward replay of the
// install log, the result message and the self-deleting batch file.
#pragma once

#include "data/Uninstaller.h"

#include <memory>
#include <string>

class TSetupUninstaller {
public:
    // Reads the uninstall data of the running program; errors escape.
    TSetupUninstaller();

    std::string ProductName;
    std::unique_ptr<TUninstaller> Uninstaller;

    void Run();
};

