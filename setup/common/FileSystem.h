// Whether a path names an existing file or folder.
#pragma once

#include <string>

bool FileExists(const std::string& Path);
bool DirectoryExists(const std::string& Path);
bool PathExists(const std::string& Path);  // a file or a folder
// Whether the file call that just failed found nothing there (the file or a
// folder of its path): to a removal, gone already.
bool AlreadyGone();
