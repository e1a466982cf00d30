// The uninstall run: rights test, confirmation, the backward replay of the
// install log, the result message and the self-deleting batch file.
#pragma once

#include "common/ProgramVersion.h"
#include "data/InstallLog.h"
#include "data/UninstallPlan.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The replay of the running uninstaller copy's install log.
class TUninstaller {
public:
    // Reads the uninstall data of the running program; every error escapes.
    TUninstaller();
    TUninstaller(const TUninstaller&) = delete;
    TUninstaller& operator=(const TUninstaller&) = delete;

    bool Failed = false;
    // The last replay left items for Windows to remove when it restarts.
    bool RestartNeeded = false;
    std::vector<uint8_t> ExtraData;  // empty: none
    TLogLines Log;
    // Folders left to the batch file: the program's own and those above it.
    TLogLines DeferredFolders;
    // What the last replay did, a line per item in its order: removed (or
    // gone already), kept (another installation's too, or a folder of the
    // hosts or of Windows), not removed, or passed over as one that no
    // installation writes.
    TLogLines Notes;
    TProgramVersion Version;

    // The uninstall plan of the log on this machine.
    TUninstallPlan Plan() const;
    // Carries out Plan; true when nothing that the log names and the plan
    // removes is left, or is left to the restart.
    bool Uninstall(const TUninstallPlan& Plan);
    bool Uninstall() { return Uninstall(Plan()); }
    // Writes and starts the hidden batch file that deletes the program once
    // it has ended, then the deferred folders.
    void DeleteSelf();

private:
    // Each true when what the action names is gone, or kept, or left as the
    // plan allows.
    bool Carry(const TUninstallAction& Step);
    bool RemoveFolder(const TUninstallAction& Step);
    bool EmptyFolder(const TUninstallAction& Step);
};

class TSetupUninstaller {
public:
    // Reads the uninstall data of the running program; errors escape.
    TSetupUninstaller();

    std::string ProductName;
    std::unique_ptr<TUninstaller> Uninstaller;

    // Asks, replays and reports in boxes owned by Owner.
    void Run(HWND Owner);
};
