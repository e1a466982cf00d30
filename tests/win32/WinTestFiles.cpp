#include "WinTestFiles.h"

#include "common/ProgramFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

bool FolderExists(const std::string& Path)
{
    const DWORD A = GetFileAttributesA(Path.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<uint8_t> ReadFileBytes(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), {});
}

std::string ReadFileText(const std::string& Path)
{
    const std::vector<uint8_t> Bytes = ReadFileBytes(Path);
    return std::string(Bytes.begin(), Bytes.end());
}

int32_t FileDosTime(const std::string& Path)
{
    WIN32_FILE_ATTRIBUTE_DATA A;
    if (!GetFileAttributesExA(Path.c_str(), GetFileExInfoStandard, &A))
        return -1;
    FILETIME Local;
    FileTimeToLocalFileTime(&A.ftLastWriteTime, &Local);
    WORD D, T;
    FileTimeToDosDateTime(&Local, &D, &T);
    return static_cast<int32_t>(uint32_t(D) << 16 | T);
}

void WriteFileBytes(const std::string& Path, const std::string& Bytes)
{
    std::ofstream(Path, std::ios::binary) << Bytes;
}

void RemoveTree(const std::string& Folder)
{
    WIN32_FIND_DATAA Data;
    const HANDLE Find = FindFirstFileA((Folder + "*").c_str(), &Data);
    if (Find != INVALID_HANDLE_VALUE) {
        do {
            const std::string Name = Data.cFileName;
            if (Name == "." || Name == "..")
                continue;
            if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(Folder + Name + "\\");
            else {
                SetFileAttributesA((Folder + Name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA((Folder + Name).c_str());
            }
        } while (FindNextFileA(Find, &Data));
        FindClose(Find);
    }
    RemoveDirectoryA(Folder.c_str());
}

std::string FreshTestFolder()
{
    const std::string Work = ExeFolder() + "work\\";
    const std::string Folder =
        Work + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
    RemoveTree(Folder);
    CreateDirectoryA(Work.c_str(), nullptr);
    CreateDirectoryA(Folder.c_str(), nullptr);
    return Folder;
}

void SetRegString(HKEY Root, const std::string& Key, const std::string& Name,
                  const std::optional<std::string>& Value)
{
    HKEY H;
    ASSERT_EQ(RegCreateKeyExA(Root, Key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &H, nullptr),
              ERROR_SUCCESS)
        << Key;
    if (Value)
        RegSetValueExA(H, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value->c_str()),
                       static_cast<DWORD>(Value->size() + 1));
    else
        RegDeleteValueA(H, Name.c_str());
    RegCloseKey(H);
}

std::optional<std::string> GetRegString(HKEY Root, const std::string& Key, const std::string& Name)
{
    char Buffer[1024];
    DWORD Size = sizeof Buffer, Type;
    HKEY H;
    if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_READ, &H) != ERROR_SUCCESS)
        return std::nullopt;
    const LONG R = RegQueryValueExA(H, Name.c_str(), nullptr, &Type,
                                    reinterpret_cast<BYTE*>(Buffer), &Size);
    RegCloseKey(H);
    if (R != ERROR_SUCCESS || Type != REG_SZ)
        return std::nullopt;
    return std::string(Buffer, Size && Buffer[Size - 1] == '\0' ? Size - 1 : Size);
}

std::pair<DWORD, std::string> RegValue(HKEY Root, const std::string& Key, const std::string& Name)
{
    HKEY H;
    if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_READ, &H) != ERROR_SUCCESS)
        return {0, "(no key)"};
    char Buffer[1024];
    DWORD Type = 0, Size = sizeof Buffer;
    const LONG R = RegQueryValueExA(H, Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Buffer), &Size);
    RegCloseKey(H);
    if (R != ERROR_SUCCESS)
        return {0, "(no value)"};
    if (Type == REG_DWORD)
        return {Type, std::to_string(*reinterpret_cast<int32_t*>(Buffer))};
    return {Type, std::string(Buffer, Size ? Size - 1 : 0)};
}

bool RegKeyExists(HKEY Root, const std::string& Key)
{
    HKEY H;
    if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_READ, &H) != ERROR_SUCCESS)
        return false;
    RegCloseKey(H);
    return true;
}

void DeleteRegTree(HKEY Root, const std::string& Key)
{
    HKEY H;
    if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_ALL_ACCESS, &H) != ERROR_SUCCESS)
        return;
    char Name[256];
    for (;;) {
        DWORD Len = sizeof Name;
        if (RegEnumKeyExA(H, 0, Name, &Len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        DeleteRegTree(Root, Key + "\\" + Name);
    }
    RegCloseKey(H);
    RegDeleteKeyA(Root, Key.c_str());
}

TRegValueRestorer::TRegValueRestorer(HKEY Root, std::string Key, std::string Name)
    : FRoot(Root), FKey(std::move(Key)), FName(std::move(Name))
{
    HKEY H;
    if (RegOpenKeyExA(FRoot, FKey.c_str(), 0, KEY_READ, &H) != ERROR_SUCCESS)
        return;
    DWORD Size = 0;
    if (RegQueryValueExA(H, FName.c_str(), nullptr, &FType, nullptr, &Size) == ERROR_SUCCESS) {
        FData.resize(Size);
        FExisted = RegQueryValueExA(H, FName.c_str(), nullptr, &FType, FData.data(), &Size) ==
                   ERROR_SUCCESS;
    }
    RegCloseKey(H);
}

TRegValueRestorer::~TRegValueRestorer()
{
    HKEY H;
    if (RegOpenKeyExA(FRoot, FKey.c_str(), 0, KEY_ALL_ACCESS, &H) != ERROR_SUCCESS)
        return;
    if (FExisted)
        RegSetValueExA(H, FName.c_str(), 0, FType, FData.data(), static_cast<DWORD>(FData.size()));
    else
        RegDeleteValueA(H, FName.c_str());
    RegCloseKey(H);
}
