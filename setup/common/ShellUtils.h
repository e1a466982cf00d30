// Shell folders, shell links, the icon a link gets and the folder-browse
// dialog.
#pragma once

#include "SpecialFolders.h"

#include <windows.h>

#include <cstdint>
#include <string>

// The folder's file-system path without trailing backslash, or empty.
std::string GetSpecialFolder(TSpecialFolder Folder);
// The shell's folder; else the non-empty string value ValueName of
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion; else Default.
std::string GetSpecialFolderOrDefault(TSpecialFolder Folder, const std::string& ValueName,
                                      const std::string& Default);
std::string GetProgramFilesFolder();
std::string GetCommonFilesFolder();
std::string GetMyDocumentsFolder();
std::string GetAppDataFolder();

// Where GetSpecialFolder asks the shell. Tests install a lookup that fails;
// nullptr restores the shell. Returns the lookup it replaces.
TShellFolderLookup SetShellFolderLookup(TShellFolderLookup Lookup);

// The shell link functions need COM on the calling thread (TComApartment).
// They raise EOleSysError when the shell link object cannot be created.

// Writes LinkFile pointing at Target, working in Target's folder, with the
// icon GetFileIcon chooses. An existing LinkFile is replaced. False when the
// link could not be saved.
bool CreateShellLink(const std::string& LinkFile, const std::string& Target);
// The icon for a link to FileName: .ico and .exe files are their own icon;
// otherwise the DefaultIcon of the extension's file type ("path,index").
void GetFileIcon(const std::string& FileName, std::string& IconFile, int32_t& IconIndex);
// The target path stored in LinkFile, or empty.
std::string GetShellLinkTarget(const std::string& LinkFile);

// The shell's folder-browse dialog, owned by Owner, with Title above the
// folder tree and Initial (one trailing backslash ignored) selected. Returns
// the chosen folder as the shell gives it (no trailing backslash but for a
// drive root), or Initial unchanged when the user cancels or chooses
// something that has no file-system path. Needs COM on the calling thread.
std::string BrowseForFolder(HWND Owner, const std::string& Title, const std::string& Initial);
