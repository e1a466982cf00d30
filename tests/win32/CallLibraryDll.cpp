// A library that an installation calls after its components are in place:
// each call of Initialize appends a line to called.txt beside the library;
// InitializeSlowly does the same after three seconds, as an indexer might.
#include <windows.h>

#include <string>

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
    char Path[MAX_PATH];
    const DWORD Len = GetModuleFileNameA(Self, Path, MAX_PATH);
    std::string Marker(Path, Len);
    Marker = Marker.substr(0, Marker.find_last_of('\\') + 1) + "called.txt";
    const HANDLE File = CreateFileA(Marker.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return;
    DWORD Written;
    WriteFile(File, "called\r\n", 8, &Written, nullptr);
    CloseHandle(File);
}

extern "C" __declspec(dllexport) void InitializeSlowly()
{
    Sleep(3000);
    Initialize();
}
