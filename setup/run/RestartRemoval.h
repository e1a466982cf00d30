// What the uninstaller could not remove now, left to Windows to remove when
// it restarts (a delayed delete, which needs Administrator rights, as the
// uninstaller has them): a file held open by a program after the check, or
// one that could not be removed for another reason, and then the folders
// that hold nothing else.
#pragma once

#include "data/InstallLog.h"

#include <string>

class TRestartRemoval {
public:
    // Schedules File; false when Windows refuses.
    bool AddFile(const std::string& File);
    // Schedules Folder when all that it holds is scheduled already; false
    // when it holds anything else or Windows refuses.
    bool AddFolder(const std::string& Folder);
    bool Any() const { return !FScheduled.empty(); }

private:
    TLogLines FScheduled;  // comparable
};
