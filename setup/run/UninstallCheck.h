// The uninstaller's check before it removes anything: the files of its log
// that it would remove and that a running program holds.
#pragma once

#include "config/WriteCheck.h"
#include "data/InstallLog.h"

#include <windows.h>

#include <string>

// Probes Files until none is held (true), or Question declines to check
// again (false).
bool WaitUntilNotHeld(const TLogLines& Files, IBlockedQuestion& Question);

// Names the held files in a box owned by Owner with Retry and Cancel;
// Cancel keeps Product installed.
class TUninstallBlockedBox final : public IBlockedQuestion {
public:
    TUninstallBlockedBox(HWND Owner, const std::string& Product) : FOwner(Owner), FProduct(Product) {}
    bool RetryBlocked(const std::vector<TBlockedTarget>& Blocked) override;

private:
    HWND FOwner;
    const std::string& FProduct;
};
