// The running program's own file: its path and its folder.
#pragma once

#include <string>

// Full path of the running executable, however long.
std::string ProgramFileName();
// The folder of the running program file, with a trailing backslash.
std::string ExeFolder();
