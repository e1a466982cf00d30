// mksetup's commands; each prints its result on standard output and returns
// the exit code, or raises what main reports.
#pragma once

#include "Arguments.h"

#include <string>

// Of a product folder (CommandsProduct.cpp): packs it into an installer or
// a Setup.dat; prints what its installation would do.
int Build(const TArguments& Args);
int Plan(const TArguments& Args);

// Of an installer, a Setup.dat, an uninstaller or an Uninstall.dat
// (CommandsInspect.cpp): lists, verifies, extracts what it carries.
int List(const std::string& FileName);
int Verify(const std::string& FileName);
int Extract(const std::string& FileName, const std::string& Dir);
