#include "LibraryLoader.h"

#include "PathUtils.h"

namespace {

FARPROC Kernel32Function(const char* Name)
{
    return GetProcAddress(GetModuleHandleA("kernel32.dll"), Name);
}

// LoadLibraryEx's LOAD_LIBRARY_SEARCH_* flags came with AddDllDirectory.
bool HasSearchFlags()
{
    static const bool Has = Kernel32Function("AddDllDirectory") != nullptr;
    return Has;
}

}  // namespace

void RestrictDllSearch()
{
    using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
    using TSetDllDirectoryA = BOOL(WINAPI*)(LPCSTR);
    const auto SetDefaultDllDirectories = reinterpret_cast<TSetDefaultDllDirectories>(
        reinterpret_cast<void*>(Kernel32Function("SetDefaultDllDirectories")));
    if (SetDefaultDllDirectories && SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return;
    // The program's folder stays first in the search; only loading by full
    // path avoids it.
    const auto SetDllDirectoryA = reinterpret_cast<TSetDllDirectoryA>(
        reinterpret_cast<void*>(Kernel32Function("SetDllDirectoryA")));
    if (SetDllDirectoryA)
        SetDllDirectoryA("");
}

HMODULE LoadSystemLibrary(const char* Name)
{
    if (HasSearchFlags())
        return LoadLibraryExA(Name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    char Folder[MAX_PATH];
    const UINT Length = GetSystemDirectoryA(Folder, sizeof Folder);
    if (Length == 0 || Length >= sizeof Folder)
        return nullptr;
    // The altered search looks for its imports beside it, in the system folder.
    return LoadLibraryExA((AddBackslash(std::string(Folder, Length)) + Name).c_str(), nullptr,
                          LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadInstalledLibrary(const std::string& Path)
{
    if (!IsAbsolutePath(Path))
        return nullptr;
    // Not LOAD_LIBRARY_SEARCH_DEFAULT_DIRS: that includes the program's folder.
    if (HasSearchFlags())
        return LoadLibraryExA(Path.c_str(), nullptr,
                              LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Without those flags (XP, Vista, 7 without KB2533623) the altered search
    // puts the library's folder in the place of the program's, and
    // RestrictDllSearch has taken the current folder out: imports come from
    // beside the library, the system and Windows folders and PATH.
    return LoadLibraryExA(Path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
