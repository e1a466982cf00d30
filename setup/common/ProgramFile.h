// The running program's own file: its path, its folder and the reading of
// an int32 in it (the marks in its MZ header).
#pragma once

#include <cstdint>
#include <string>

// Full path of the running executable, however long.
std::string ProgramFileName();
// The folder of the running program file, with a trailing backslash.
std::string ExeFolder();

// Reads the int32 at Offset of the running program file, opened for reading
// while others may read and write it; raises when the file cannot be opened
// or is shorter.
int32_t ReadProgramFileInt32(int Offset);
