#include "SelfDeleteBatch.h"

#include "common/KernelHandle.h"
#include "common/PathUtils.h"

#include <windows.h>

namespace {

// The paths reach the batch in environment variables, never in its text:
// cmd reads a batch file in the console's code page, the OEM one, which
// writes many a name of the ANSI one otherwise (É), while the environment is
// UTF-16. They are taken with delayed expansion ("!"), after "%" expansion,
// so that a "%" in a value stays; quoted, its "&" and the like are plain
// characters. Folder1, Folder2 ... hold the folders; the one after them is
// cleared, so that none of the user's environment is taken for a folder.
//
// The program file goes once its process has ended; retry once a second for
// at most two minutes, so a file that never goes does not leave a hidden
// process behind.
const char BatchText[] = "@echo off\r\n"
                         "set tries=0\r\n"
                         ":Repeat\r\n"
                         "del \"!Program!\"\r\n"
                         "if not exist \"!Program!\" goto Deleted\r\n"
                         "set /a tries=tries+1\r\n"
                         "if %tries% geq 120 goto Deleted\r\n"
                         "\"!Ping!\" -n 2 127.0.0.1 >nul\r\n"
                         "goto Repeat\r\n"
                         ":Deleted\r\n"
                         "set n=1\r\n"
                         ":Folder\r\n"
                         "if not defined Folder%n% goto End\r\n"
                         "rd \"!Folder%n%!\"\r\n"
                         "set /a n=n+1\r\n"
                         "goto Folder\r\n"
                         ":End\r\n"
                         "del \"!Batch!\"\r\n";

std::string SystemFolder()
{
    char Folder[MAX_PATH];
    const UINT Length = GetSystemDirectoryA(Folder, sizeof Folder);
    return Length == 0 || Length >= sizeof Folder ? std::string() : std::string(Folder, Length);
}

// The Windows folder's Temp: only administrators may change what another
// account wrote there. The user's own %TEMP% would let the user's
// unelevated programs rewrite the batch while it waits, and it runs with
// the uninstaller's rights.
std::string AdminTempFolder()
{
    char Windows[MAX_PATH];
    const UINT Length = GetSystemWindowsDirectoryA(Windows, sizeof Windows);
    return Length == 0 || Length >= sizeof Windows ? std::string()
                                                    : AddBackslash(std::string(Windows, Length)) + "Temp\\";
}

// "Uninst-0012ABCD.bat"
std::string BatchName(DWORD Number)
{
    std::string Name = "Uninst-00000000.bat";
    for (size_t Digit = 14; Digit >= 7; --Digit, Number >>= 4)
        Name[Digit] = "0123456789ABCDEF"[Number & 15];
    return Name;
}

// Writes the batch file under a name not yet taken in Folder and returns that
// name; empty when it could not. Two uninstallers ending together must not
// share one: cmd reads a batch by offset while it runs.
std::string WriteBatchFile(const std::string& Folder)
{
    DWORD Number = GetCurrentProcessId() ^ (GetTickCount() << 16);
    for (int Attempt = 0; Attempt < 100; ++Attempt, ++Number) {
        const std::string Name = BatchName(Number), Path = Folder + Name;
        bool Written;
        {
            const TKernelHandle File(CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!File.Valid()) {
                if (GetLastError() == ERROR_FILE_EXISTS)
                    continue;
                return std::string();
            }
            DWORD Count = 0;
            Written = WriteFile(File.Get(), BatchText, sizeof BatchText - 1, &Count, nullptr) &&
                      Count == sizeof BatchText - 1;
        }
        if (Written)
            return Name;
        DeleteFileA(Path.c_str());
        return std::string();
    }
    return std::string();
}

}  // namespace

void StartSelfDeleteBatch(const std::string& ProgramFile, const std::vector<std::string>& Folders)
{
    const std::string System = SystemFolder(), Folder = AdminTempFolder();
    const std::string Name = System.empty() || Folder.empty() ? std::string() : WriteBatchFile(Folder);
    if (Name.empty())
        return;
    // cmd gets the environment of this process, which ends now. The system
    // stores it in UTF-16, converting from the ANSI code page as the file
    // functions do, so a value names the same file.
    SetEnvironmentVariableA("Program", ProgramFile.c_str());
    SetEnvironmentVariableA("Ping", (System + "\\ping.exe").c_str());
    SetEnvironmentVariableA("Batch", (Folder + Name).c_str());
    for (size_t Index = 0; Index <= Folders.size(); ++Index)
        SetEnvironmentVariableA(("Folder" + std::to_string(Index + 1)).c_str(),
                                Index < Folders.size() ? RemoveBackslash(Folders[Index]).c_str() : nullptr);
    // cmd by full path, not the .bat association; no AutoRun commands (/d),
    // delayed expansion for the variables (/v:on). ".\" takes the batch from
    // the working folder only, never from PATH.
    std::string CommandLine = "\"" + System + "\\cmd.exe\" /d /v:on /c \".\\" + Name + "\"";
    STARTUPINFOA Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Process{};
    if (!CreateProcessA(nullptr, &CommandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        Folder.c_str(), &Startup, &Process)) {
        DeleteFileA((Folder + Name).c_str());
        return;
    }
    const TKernelHandle Thread(Process.hThread), Started(Process.hProcess);
}
