// Path helpers on Windows-style paths ("\" separates, "X:" names a drive).
#pragma once

#include <string>

// Path with a "\" appended unless it already ends with one; empty stays empty.
std::string AddBackslash(const std::string& Path);
// Path without one trailing "\".
std::string RemoveBackslash(const std::string& Path);
// The folder part of Path: everything up to and including the last "\" or ":".
std::string ExtractFilePath(const std::string& Path);
// The part after the last "\" or ":".
std::string ExtractFileName(const std::string& Path);
// The file-name part cut before its last ".": Readme for C:\Docs\Readme.txt.
std::string FileNameWithoutExt(const std::string& Path);
// Whether Path names its place without a current folder or drive: a drive
// path (C:\...) or a UNC path (\\server\share...). Relative paths (name,
// \name, C:name) and device paths (\\.\..., \\?\...) are not.
bool IsAbsolutePath(const std::string& Path);
// Name with every character that a file name cannot hold (control
// characters and \ / : * ? " < > |) replaced by "_".
std::string ReplaceInvalidFileNameChars(const std::string& Name);
// ASCII letters compared without case; other bytes exactly.
bool SameTextAscii(const std::string& A, const std::string& B);
