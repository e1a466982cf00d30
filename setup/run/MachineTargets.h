// The check before writing, asked of this machine: a file opened as the run
// opens it to write over it, a folder given a temporary file that is
// deleted at once, the programs that hold a file as the Restart Manager
// names them.
#pragma once

#include "config/WriteCheck.h"

#include <windows.h>

class TMachineTargets final : public ITargetProbe {
public:
    TTargetState FileState(const std::string& Path) override;
    TTargetState FolderState(const std::string& Path) override;
    std::vector<std::string> ProgramsUsing(const std::string& Path) override;
};

// Blocked as a line each, in the string table's words.
std::vector<std::string> BlockedText(const std::vector<TBlockedTarget>& Blocked);

// A box owned by Owner naming Blocked, a line each, then Closing, with Retry
// and Cancel; true for Retry.
bool AskRetryBlocked(const std::vector<TBlockedTarget>& Blocked, const std::string& Closing, HWND Owner);
