// The uninstall run: rights test, confirmation, the backward replay of the
// install log, the result message and the self-deleting batch file.
#pragma once

#include "common/ProgramVersion.h"
#include "data/InstallLog.h"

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
    std::vector<uint8_t> ExtraData;  // empty: none
    TLogLines Log;
    // Folders left to the batch file; the program's own folder comes first.
    TLogLines DeferredFolders;
    TProgramVersion Version;

    // Replays the log backwards; true when every counted step succeeded.
    bool Uninstall();
    // Writes and starts the hidden batch file that deletes the program once
    // it has ended, then the deferred folders.
    void DeleteSelf();
    void DeleteLoggedFile(const std::string& Path);
    void RemoveFolder(const std::string& Path);
    void RemoveExistingFolder(const std::string& Path);
    void RemoveFolderFiles(const std::string& Path);
    void DeleteRegistryKey(HKEY Root, const std::string& Key);
    void CheckResult(bool Succeeded);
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
