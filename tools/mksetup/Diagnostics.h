// Messages about a vendor's input in the form compilers use, which editors
// and build servers parse: "FILE:LINE: warning: TEXT" and "FILE:LINE: error: TEXT".
#pragma once

#include "Packer.h"

#include <string>
#include <vector>

// "File:Line", or File alone when Line is 0.
std::string Located(const std::string& File, int Line);
std::string WarningAt(const std::string& Where, const std::string& Text);
[[noreturn]] void RefuseAt(const std::string& Where, const std::string& Text);

// "; did you mean "X"?" for the known name nearest to Name when it is near
// enough to be a slip of the keyboard, else empty.
std::string DidYouMean(const std::string& Name, const std::vector<std::string>& Known, bool IgnoreCase);
