// Formats a configuration text that holds one integer directive, such as the
// default folder "Brindle\Echo %d". The text comes from a vendor's file, so it
// is never handed to printf: only "%d" (with index, "-", width and precision,
// "*" taking the argument) and "%%" are understood.
#pragma once

#include <cstdint>
#include <string>

// Raises EConvertError "Format '%s' invalid or incompatible with argument" or
// "No argument for format '%s'", with the whole format text.
std::string FormatInteger(const std::string& Format, int32_t Argument);
