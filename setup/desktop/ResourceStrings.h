// The program's messages, kept as a string table in the program file
// (ids in desktop/StringIds.h).
#pragma once

#include <string>

// The string Id of the running program's string table; empty when the table
// has no such string.
std::string LoadResString(int Id);
