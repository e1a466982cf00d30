/*
 * Asks the Restart Manager which processes hold one file and turns each into a display string.
 * ProgramsHolding loads the library and provides the array that ListHolders fills within one
 * session; each entry's application name is then joined with the program file found in a process
 * snapshot. A library that does not load, or a session that fails, gives an empty list and no
 * error.
 */
#include "RestartManager.h"

#include "common/KernelHandle.h"
#include "common/LibraryLoader.h"

#include <windows.h>

#include <restartmanager.h>
#include <tlhelp32.h>

namespace {

using TRmStartSession = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using TRmRegisterResources = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
using TRmGetList = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, DWORD*);
using TRmEndSession = DWORD(WINAPI*)(DWORD);

// The caller supplies the signature and nothing checks it against the export. A missing export
// comes back as null, which ListHolders tests before it starts a session.
template <typename TFunction>
TFunction Function(HMODULE Library, const char* Name)
{
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(Library, Name)));
}

std::string Narrow(const WCHAR* Text)
{
    // Two bytes for each character and for the terminator, enough for a double-byte code page.
    char Buffer[CCH_RM_MAX_APP_NAME * 2 + 2];
    const int Length = WideCharToMultiByte(CP_ACP, 0, Text, -1, Buffer, sizeof Buffer, nullptr, nullptr);
    // Length counts the terminator: 4 for "abc", 1 for an empty text, 0 for a failed conversion.
    return Length > 1 ? std::string(Buffer, static_cast<size_t>(Length - 1)) : std::string();
}

// The program file name of the running process Id; empty when it has ended.
std::string ProgramFile(DWORD Id)
{
    const TKernelHandle Snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 Entry{};
    // Process32First fails unless the size is set beforehand.
    Entry.dwSize = sizeof Entry;
    if (Snapshot.Valid())
        for (BOOL More = Process32First(Snapshot.Get(), &Entry); More; More = Process32Next(Snapshot.Get(), &Entry))
            if (Entry.th32ProcessID == Id)
                return Entry.szExeFile;
    return std::string();
}

// A file held by more programs than this names none of them.
constexpr UINT MostHolders = 8;

// The programs holding Path as a session of the Restart Manager lists them;
// returns their count.
UINT ListHolders(HMODULE Library, const std::string& Path, RM_PROCESS_INFO* Holders)
{
    const auto Start = Function<TRmStartSession>(Library, "RmStartSession");
    const auto Register = Function<TRmRegisterResources>(Library, "RmRegisterResources");
    const auto List = Function<TRmGetList>(Library, "RmGetList");
    const auto End = Function<TRmEndSession>(Library, "RmEndSession");
    WCHAR WidePath[MAX_PATH];
    DWORD Session = 0;
    WCHAR Key[CCH_RM_SESSION_KEY + 1] = {};
    // Start comes last, so that returning here leaves no session open; a path too long for
    // WidePath stops before it.
    if (!Start || !Register || !List || !End ||
        !MultiByteToWideChar(CP_ACP, 0, Path.c_str(), -1, WidePath, MAX_PATH) ||
        Start(&Session, 0, Key) != ERROR_SUCCESS)
        return 0;
    LPCWSTR Files[] = {WidePath};
    // Count goes in as the array's capacity and comes back as the number of entries filled. With
    // nine holders RmGetList reports more data instead of success, and Count becomes 0.
    UINT Needed = 0, Count = MostHolders;
    DWORD Reasons = 0;
    if (Register(Session, 1, Files, 0, nullptr, 0, nullptr) != ERROR_SUCCESS ||
        List(Session, &Needed, &Count, Holders, &Reasons) != ERROR_SUCCESS)
        Count = 0;
    End(Session);
    return Count;
}

}  // namespace

std::vector<std::string> ProgramsHolding(const std::string& Path)
{
    std::vector<std::string> Names;
    const TLibrary Library(LoadSystemLibrary("rstrtmgr.dll"));
    if (!Library.Get())
        return Names;
    // On the heap: the stack takes no frame larger than a page.
    std::vector<RM_PROCESS_INFO> Holders(MostHolders);
    const UINT Count = ListHolders(Library.Get(), Path, Holders.data());
    for (UINT I = 0; I < Count; ++I) {
        std::string Name = Narrow(Holders[I].strAppName);
        const std::string File = ProgramFile(Holders[I].Process.dwProcessId);
        // Either part may be missing: the one that is known stands alone, and a process with
        // neither is left out.
        if (Name.empty())
            Name = File;
        else if (!File.empty())
            Name += " (" + File + ")";
        if (!Name.empty())
            Names.push_back(std::move(Name));
    }
    return Names;
}
