// One installation or uninstallation of a product at a time, across the
// machine's sessions: a named mutex per product, held while the run lasts.
// Two runs at once would leave files, settings and registration of both.
#pragma once

#include "common/KernelHandle.h"

#include <string>

class TInstallLock {
public:
    explicit TInstallLock(const std::string& ProductName);

    // Whether another run of the product took the lock first.
    bool Taken() const { return FTaken; }

private:
    bool FTaken = false;  // before FMutex: its creation sets it
    TKernelHandle FMutex;
};
