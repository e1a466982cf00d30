// TUninstaller: reads the uninstall data of the running uninstaller copy.
#pragma once

#include "InstallLog.h"
#include "common/ProgramVersion.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class TUninstaller {
public:
    // Reads the uninstall data; every error escapes.
    TUninstaller();
    TUninstaller(const TUninstaller&) = delete;
    TUninstaller& operator=(const TUninstaller&) = delete;

    bool Failed = false;
    std::vector<uint8_t> ExtraData;  // empty: none
    TLogLines Log;
    // Folders left to the batch file; the program's own folder comes first.
    TLogLines DeferredFolders;
    TProgramVersion Version;

    // Reads the data appended to the program file, or Uninstall.dat beside it
    // when the program file carries none.
    void ReadUninstallData();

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
