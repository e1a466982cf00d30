// The program that an installer is made of: the bare Setup.exe, without
// setup data. A DLL, an installer or an uninstaller given in its place would
// make an installer that cannot start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The image of the program file Path, checked to be a Windows program (a PE
// image marked executable, not a DLL) that carries no data and is no
// uninstaller; raises EPackError saying which it is not.
std::vector<uint8_t> ReadStubProgram(const std::string& Path);
