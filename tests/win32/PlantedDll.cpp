// A DLL planted beside a program under the name of one of Windows' own: when
// any loader takes it, it leaves "<its file name>.loaded" beside itself,
// naming the program that loaded it, and then refuses to load.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID)
{
    if (Reason != DLL_PROCESS_ATTACH)
        return TRUE;
    char Path[MAX_PATH + 8], Program[MAX_PATH];
    const DWORD Length = GetModuleFileNameA(Instance, Path, MAX_PATH);
    const DWORD ProgramLength = GetModuleFileNameA(nullptr, Program, sizeof Program);
    if (Length == 0 || Length >= MAX_PATH || ProgramLength >= sizeof Program)
        return FALSE;
    lstrcatA(Path, ".loaded");
    const HANDLE File = CreateFileA(Path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File != INVALID_HANDLE_VALUE) {
        DWORD Written;
        WriteFile(File, Program, ProgramLength, &Written, nullptr);
        WriteFile(File, "\r\n", 2, &Written, nullptr);
        CloseHandle(File);
    }
    return FALSE;
}
