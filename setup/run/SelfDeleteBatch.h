// The hidden batch file that deletes the uninstaller once its process has
// ended, then the folders it ran in, then itself.
#pragma once

#include <string>
#include <vector>

// Writes the batch file under a name no other run uses in the Windows
// folder's Temp and starts it hidden, with that folder as its working folder (a
// batch running in one of the folders could not remove it). Where that
// fails, the program and its folder stay.
void StartSelfDeleteBatch(const std::string& ProgramFile, const std::vector<std::string>& Folders);
