// The install log: ordered lines, each a kind letter followed by a path or a
// registry key, replayed backwards by the uninstaller.
#pragma once

#include <string>
#include <vector>

enum TLogKind {
    lkFile,            // F: a file written by the installation
    lkFolder,          // D: a folder the installation created
    lkTree,            // T: a folder whose files all belong to the installation
    lkUserKey,         // U: a key under HKEY_CURRENT_USER
    lkClassesKey,      // C: a key under HKEY_CLASSES_ROOT
    lkMachineKey,      // M: a key under HKEY_LOCAL_MACHINE
    lkExistingFolder,  // E: a folder that already existed
};

constexpr char LogKindLetters[] = "FDTUCME";
static_assert(sizeof LogKindLetters == lkExistingFolder + 2, "one letter per kind");

using TLogLines = std::vector<std::string>;
