// Text helpers with the platform's classic semantics: "blank" means any
// character up to and including the space, comparisons are byte-exact or
// ignore ASCII case only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Lines separated by CR LF, a lone CR or a lone LF; a final line break adds
// no empty line.
std::vector<std::string> SplitLines(const std::string& Text);
// Without leading and trailing characters up to and including the space.
std::string Trim(const std::string& Text);
std::string LowerCaseAscii(std::string Text);
// Every occurrence of From replaced by To, left to right; inserted text is
// not searched again.
std::string ReplaceAll(const std::string& Text, std::string_view From, std::string_view To);
// Only the first occurrence.
std::string ReplaceFirst(const std::string& Text, std::string_view From, std::string_view To);
// Each "%s" of Format in turn replaced by the next of Args, while there are
// any; inserted text is not searched again (a path may hold "%s").
std::string FillPlaceholders(const std::string& Format, std::initializer_list<std::string_view> Args);
bool Contains(const std::string& Text, std::string_view Part);
// Value in upper-case hexadecimal, Digits digits long: with leading zeros, or
// the lowest digits of a larger value.
std::string HexDigits(uint64_t Value, size_t Digits);
// Text without the double quotes around it, when it has them.
std::string Unquoted(const std::string& Text);
// The integer a configuration value stands for: decimal, or hexadecimal with a
// "$" or "0x" prefix. False when the text is no such number.
bool TryParseInteger(const std::string& Text, long long& Value);
// Decimal digits after an optional sign, within 32 bits, and nothing else.
bool TryParseInt32(std::string_view Text, int32_t& Value);
