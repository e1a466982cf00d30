// The shell folders that Setup asks Windows for, named apart from the shell
// so that tables over them are portable: the uninstaller fills them from the
// machine, mksetup with Windows' usual paths.
#pragma once

#include <string>

enum TSpecialFolder {
    sfDesktop,
    sfMyDocuments,
    sfPrograms,
    sfAppData,
    sfProgramFiles,
    sfCommonFiles,
    sfCommonFilesX86,  // the 32-bit programs' Common Files; where Windows has no other, Common Files
    sfCommonPrograms,  // the Start menu's Programs of all users
    sfCommonDesktop,   // the desktop of all users
};

// A folder's path without trailing backslash, or empty.
using TShellFolderLookup = std::string (*)(TSpecialFolder Folder);
