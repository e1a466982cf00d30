// Which programs hold a file, as Windows' Restart Manager (Vista and later)
// names them. Loaded when asked, so that the program still starts where
// the Restart Manager is missing.
#pragma once

#include <string>
#include <vector>

// Each program that holds Path open: "Name (file.exe)"; empty where the
// Restart Manager is missing or names none.
std::vector<std::string> ProgramsHolding(const std::string& Path);
