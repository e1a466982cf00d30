// Where Setup loads DLLs from. An installer is mostly started from a
// downloads folder, where a DLL named like one of Windows' own may lie in
// wait; neither the program's folder nor the current one may serve DLLs.
#pragma once

#include "common/HandleOwner.h"

#include <windows.h>

#include <string>

// Restricts the search for every DLL loaded by name later on, by this
// program or by Windows' own DLLs, to the system folder (Windows 7 with
// KB2533623, 8 and later); elsewhere it takes the current folder out of the
// search. Call it first thing, before anything loads a DLL.
void RestrictDllSearch();

// Loads one of Windows' own DLLs (a bare file name) from the system folder.
HMODULE LoadSystemLibrary(const char* Name);

// Loads an installed DLL by its full path; what it imports is looked for
// beside it and in the system folder, not in the program's folder. A path
// that is not absolute loads nothing.
HMODULE LoadInstalledLibrary(const std::string& Path);

// Owns a loaded library.
using TLibrary = THandleOwner<HMODULE, FreeLibrary>;
