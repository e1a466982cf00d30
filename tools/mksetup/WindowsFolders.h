// The shell folders of the Windows machine that `mksetup plan` shows: a
// 64-bit Windows with the usual paths, its user named "User".
#pragma once

#include "common/SpecialFolders.h"

#include <string>

std::string UsualWindowsFolder(TSpecialFolder Folder);
