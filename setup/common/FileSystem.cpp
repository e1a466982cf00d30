/*
 * Answers questions about paths from their attributes, and classifies the last system error for
 * removals.
 */
#include "FileSystem.h"

#include <windows.h>

bool FileExists(const std::string& Path)
{
    const DWORD Attr = GetFileAttributesA(Path.c_str());
    return Attr != INVALID_FILE_ATTRIBUTES && !(Attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& Path)
{
    const DWORD Attr = GetFileAttributesA(Path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit included, so it must be ruled out
    // first.
    return Attr != INVALID_FILE_ATTRIBUTES && (Attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::string& Path)
{
    return GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool AlreadyGone()
{
    // Must run before another system call replaces the error.
    const DWORD Error = GetLastError();
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
}
