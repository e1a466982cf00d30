#include "SelfDeleteBatch.h"

#include "common/KernelHandle.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"

#include <windows.h>

namespace {

// Adds the line Before, Path quoted, After. cmd expands "%" even inside
// quotes; "%%" is a literal one. "!" is taken literally because the batch
// runs with delayed expansion off.
void AddLine(std::string& Text, const char* Before, const std::string& Path, const char* After)
{
    Text += Before;
    Text += '"';
    Text += ReplaceAll(Path, "%", "%%");
    Text += '"';
    Text += After;
    Text += "\r\n";
}

std::string SystemFolder()
{
    char Folder[MAX_PATH];
    const UINT Length = GetSystemDirectoryA(Folder, sizeof Folder);
    return Length == 0 || Length >= sizeof Folder ? std::string() : std::string(Folder, Length);
}

std::string TempFolder()
{
    char Temp[MAX_PATH + 1];
    const DWORD Length = GetTempPathA(sizeof Temp, Temp);
    return Length == 0 || Length > MAX_PATH ? std::string("C:\\") : AddBackslash(std::string(Temp, Length));
}

std::string BatchText(const std::string& ProgramFile, const std::vector<std::string>& Folders,
                      const std::string& BatchFile, const std::string& System)
{
    // The program file goes once its process has ended; retry once a second
    // for at most two minutes, so a file that never goes does not leave a
    // hidden process behind.
    std::string Text = "@echo off\r\n"
                       "set tries=0\r\n"
                       ":Repeat\r\n";
    AddLine(Text, "del ", ProgramFile, "");
    AddLine(Text, "if not exist ", ProgramFile, " goto Deleted");
    Text += "set /a tries=tries+1\r\n"
            "if %tries% geq 120 goto Deleted\r\n";
    AddLine(Text, "", System + "\\ping.exe", " -n 2 127.0.0.1 >nul");
    Text += "goto Repeat\r\n"
            ":Deleted\r\n";
    for (const std::string& Folder : Folders)
        AddLine(Text, "rd ", RemoveBackslash(Folder), "");
    AddLine(Text, "del ", BatchFile, "");
    return Text;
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
std::string WriteBatchFile(const std::string& Folder, const std::string& ProgramFile,
                           const std::vector<std::string>& Folders, const std::string& System)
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
            const std::string Text = BatchText(ProgramFile, Folders, Path, System);
            DWORD Count = 0;
            Written = WriteFile(File.Get(), Text.data(), static_cast<DWORD>(Text.size()), &Count, nullptr) &&
                      Count == Text.size();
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
    const std::string System = SystemFolder(), Folder = TempFolder();
    const std::string Name = System.empty() ? std::string() : WriteBatchFile(Folder, ProgramFile, Folders, System);
    if (Name.empty())
        return;
    // cmd by full path, not the .bat association; no AutoRun commands (/d),
    // no delayed expansion, which would drop every "!" of a path (/v:off).
    // ".\" takes the batch from the working folder only, never from PATH.
    std::string CommandLine = "\"" + System + "\\cmd.exe\" /d /v:off /c \".\\" + Name + "\"";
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
