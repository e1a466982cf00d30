// The installer's texts are 8-bit Windows-1252; vendors' editors save UTF-8
// (often with a byte order mark) or UTF-16.
#pragma once

#include <string>

// Bytes as Windows-1252: UTF-8 (with or without a byte order mark) and
// UTF-16 (with a mark, or without one when a zero byte stands among the
// first two) are converted; other bytes are Windows-1252 already and stay.
// Raises EConfigError at FileName and the line of a character the code page
// has no place for, or of bytes that break the encoding.
std::string ToCp1252Text(const std::string& Bytes, const std::string& FileName);
