// File names travel as Windows-1252 bytes in the setup data; the packer's host
// file system speaks UTF-8.
#pragma once

#include <string>

// False when Utf8 is no valid UTF-8 or holds a character Windows-1252 lacks.
bool Utf8ToCp1252(const std::string& Utf8, std::string& Cp1252);
std::string Cp1252ToUtf8(const std::string& Cp1252);
