// A [CallLibraries] library that imports a DLL shipped beside it: Initialize
// appends a line to called.txt beside the library.
#include <windows.h>

extern "C" __declspec(dllimport) int DependencyAnswer();

namespace {
HMODULE Self;
}

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID)
{
    if (Reason == DLL_PROCESS_ATTACH)
        Self = Instance;
    return TRUE;
}

extern "C" __declspec(dllexport) void Initialize()
{
    char Path[MAX_PATH + 16];
    const DWORD Length = GetModuleFileNameA(Self, Path, MAX_PATH);
    if (Length == 0 || Length >= MAX_PATH || DependencyAnswer() != 42)
        return;
    char* Name = Path + Length;
    while (Name > Path && Name[-1] != '\\')
        --Name;
    lstrcpyA(Name, "called.txt");
    const HANDLE File = CreateFileA(Path, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return;
    DWORD Written;
    WriteFile(File, "called\r\n", 8, &Written, nullptr);
    CloseHandle(File);
}
