// File and registry helpers for the Wine tests, written with plain Win32
// calls so that they do not depend on the code under test (FileExists and
// PathExists, bare attribute tests, are the program's own).
#pragma once

#include "common/FileSystem.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

bool FolderExists(const std::string& Path);
std::vector<uint8_t> ReadFileBytes(const std::string& Path);
std::string ReadFileText(const std::string& Path);
// The last-write time as a DOS date/time in local time; -1 when unreadable.
int32_t FileDosTime(const std::string& Path);
void WriteFileBytes(const std::string& Path, const std::string& Bytes);
// Deletes Folder (with trailing backslash) and everything in it.
void RemoveTree(const std::string& Folder);
// A fresh folder ExeFolder()\work\<current test's name>\ .
std::string FreshTestFolder();

// Sets or deletes (nullopt) a REG_SZ value; creates the key.
void SetRegString(HKEY Root, const std::string& Key, const std::string& Name,
                  const std::optional<std::string>& Value);
std::optional<std::string> GetRegString(HKEY Root, const std::string& Key, const std::string& Name);
// A registry value as (type, text): DWORDs as their decimal text.
std::pair<DWORD, std::string> RegValue(HKEY Root, const std::string& Key, const std::string& Name);
bool RegKeyExists(HKEY Root, const std::string& Key);
void DeleteRegTree(HKEY Root, const std::string& Key);

// Puts a registry value back as it was when this object was made.
class TRegValueRestorer {
public:
    TRegValueRestorer(HKEY Root, std::string Key, std::string Name);
    ~TRegValueRestorer();
    TRegValueRestorer(const TRegValueRestorer&) = delete;
    TRegValueRestorer& operator=(const TRegValueRestorer&) = delete;

private:
    HKEY FRoot;
    std::string FKey, FName;
    DWORD FType = 0;
    std::vector<BYTE> FData;
    bool FExisted = false;
};
