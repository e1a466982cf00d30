// The readable name of a C++ type from its mangled name (std::type_info::name),
// for error reports.
#pragma once

#include <string>

// Reads the names that exceptions have: fundamental types, pointers and const,
// classes in namespaces and classes ("std::bad_alloc", "char const*"), spelt as
// the C++ library's demangler spells them. Any other name (templates,
// abbreviations, ABI tags) comes back as it is.
std::string ReadableTypeName(const char* MangledName);
