/*
 * Schedules deletions for the next restart and remembers each accepted path, so a folder must be
 * offered after its files and subfolders.
 */
#include "RestartRemoval.h"

#include "common/FileEnumerator.h"
#include "common/PathUtils.h"
#include "data/LogScope.h"

#include <windows.h>

bool TRestartRemoval::AddFile(const std::string& File)
{
    if (!MoveFileExA(File.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
        return false;
    AddComparablePath(FScheduled, File);
    return true;
}

bool TRestartRemoval::AddFolder(const std::string& Folder)
{
    const std::string Base = AddBackslash(Folder);
    TFileEnumerator Entries(Base + "*.*", faAnyFile);
    while (Entries.Next()) {
        const std::string Name = Entries.Name();
        if (Name == "." || Name == "..")
            continue;
        // IndexOf returning the list's size means not found; a single unscheduled entry would keep
        // the folder from being empty at restart.
        if (IndexOf(FScheduled, ComparablePath(Base + Name)) == FScheduled.size())
            return false;
    }
    // Windows removes an empty folder as it does a file.
    return AddFile(RemoveBackslash(Folder));
}
