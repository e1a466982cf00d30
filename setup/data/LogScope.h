// Which lines of an install log an installation could have written, and what
// the uninstaller's replay does with each line. A log is read from a file
// that others may have written or damaged: an earlier uninstaller found in
// the destination folder, or the uninstaller's own data.
#pragma once

#include "InstallLog.h"
#include "OwnableKeys.h"
#include "common/SpecialFolders.h"

#include <string>

// Path as compared: a full path in lower case (ASCII letters), each level
// followed by one "\", "." and ".." resolved as Windows resolves them, "/"
// taken as "\". Empty for a path that is no full path, that leaves its root,
// or that has a level Windows could read otherwise (one of dots or blanks
// only, a ":" in it).
std::string ComparablePath(const std::string& Path);

// Adds the comparable form of Path to Paths; false, adding nothing, when it
// has none.
bool AddComparablePath(TLogLines& Paths, const std::string& Path);

// Where the installations of one product write; paths and keys comparable.
struct TLogScope {
    TLogLines Folders;      // folders of its files: what lies in them, and the folders above them
    TLogLines LinkFolders;  // shell folders that take its links: the links (.lnk) directly in them
    TLogLines Keys;         // its keys and those below them, in either hive
};

// Whether Line names a file, folder or key that an installation in Scope
// writes. No installation writes 'C' or 'T' lines.
bool IsInScope(const std::string& Line, const TLogScope& Scope);

enum class TReplayAction {
    Nothing,       // an empty line, or one of no known kind
    Refuse,        // a line that no installation writes: what it names stays
    RemoveFile,
    KeepFile,      // another registered installation installed it too
    RemoveFolder,  // once it is empty
    KeepFolder,    // it existed before, or it is a plug-in or shell folder
    EmptyFolder,   // its files, then the folder once it is empty
    DeleteKey,
};

// What the replay knows of the machine; paths comparable.
struct TReplayScope {
    std::string OwnFolder;       // the uninstaller's folder, the only place for 'T' lines
    TLogLines KeptFolders;       // plug-in and shell folders, never removed
    TLogLines OwnRegistrations;  // names of the entries in the list of installed programs that start this uninstaller
    TLogLines Shared;            // files and folders that the logs of other registered uninstallers name
};

TReplayAction ReplayAction(const std::string& Line, const TReplayScope& Scope);

// The plug-in and shell folders that no replay removes, comparable, with the
// shell folders where ShellFolder finds them.
TLogLines KeptFolders(TShellFolderLookup ShellFolder);

// Whether something that another registered installation logged lies below
// the comparable folder Folder: a folder that it keeps from being empty goes
// with that installation's uninstaller.
bool HoldsShared(const std::string& Folder, const TReplayScope& Scope);
