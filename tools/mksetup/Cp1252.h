// File names and the installer's texts travel as Windows-1252 bytes; the
// packer's host file system and vendors' editors speak UTF-8 or UTF-16.
#pragma once

#include <cstdint>
#include <string>

// False when Utf8 is no valid UTF-8 or holds a character Windows-1252 lacks.
bool Utf8ToCp1252(const std::string& Utf8, std::string& Cp1252);
std::string Cp1252ToUtf8(const std::string& Cp1252);

// Appends the Windows-1252 byte of a code point; false when it has none.
bool EncodeCp1252(uint32_t CodePoint, std::string& Out);
// The UTF-8 sequence at Text[I], I moved past it; false when the bytes there
// are no valid UTF-8.
bool DecodeUtf8(const std::string& Text, size_t& I, uint32_t& CodePoint);
void AppendUtf8(uint32_t CodePoint, std::string& Out);
