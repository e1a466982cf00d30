#include "RestartRemoval.h"

#include "common/FileEnumerator.h"
#include "common/PathUtils.h"
#include "data/LogScope.h"

#include <windows.h>

bool TRestartRemoval::Schedule(const std::string& Path)
{
    if (!MoveFileExA(Path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
        return false;
    AddComparablePath(FScheduled, Path);
    return true;
}

bool TRestartRemoval::AddFile(const std::string& File)
{
    return Schedule(File);
}

bool TRestartRemoval::AddFolder(const std::string& Folder)
{
    const std::string Base = AddBackslash(Folder);
    TFileEnumerator Entries(Base + "*.*", faAnyFile);
    while (Entries.Next()) {
        const std::string Name = Entries.Name();
        if (Name == "." || Name == "..")
            continue;
        if (IndexOf(FScheduled, ComparablePath(Base + Name)) == FScheduled.size())
            return false;
    }
    return Schedule(RemoveBackslash(Folder));
}
