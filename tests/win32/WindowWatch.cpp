// Starts a program and watches it while it runs: prints a line for every
// top-level window of its process that is shown, once, and ends with the
// program's exit code when it has ended. Hidden windows are no UI: COM's
// apartment window, a message-only window, may show up in the list for a
// moment as Wine creates it.
// Usage: window_watch "PROGRAM [ARGUMENTS]"
#include "common/KernelHandle.h"

#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

struct TWatch {
    DWORD ProcessId;
    std::set<HWND> Seen;
};

BOOL CALLBACK NoteWindow(HWND Window, LPARAM Param)
{
    auto& Watch = *reinterpret_cast<TWatch*>(Param);
    DWORD Owner = 0;
    GetWindowThreadProcessId(Window, &Owner);
    if (Owner == Watch.ProcessId && IsWindowVisible(Window) && Watch.Seen.insert(Window).second) {
        char Class[256] = "", Title[256] = "";
        GetClassNameA(Window, Class, sizeof Class);
        GetWindowTextA(Window, Title, sizeof Title);
        std::printf("window %s \"%s\"\n", Class, Title);
        std::fflush(stdout);
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_watch \"PROGRAM [ARGUMENTS]\"\n");
        return 125;
    }
    std::string CommandLine = argv[1];
    STARTUPINFOA Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Started{};
    if (!CreateProcessA(nullptr, &CommandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup,
                        &Started)) {
        std::fprintf(stderr, "window_watch: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 125;
    }
    const TKernelHandle Process(Started.hProcess), Thread(Started.hThread);
    TWatch Watch{Started.dwProcessId, {}};
    // A look at the windows every few milliseconds until the program has ended.
    DWORD Waited;
    do {
        Waited = WaitForSingleObject(Process.Get(), 5);
        EnumWindows(NoteWindow, reinterpret_cast<LPARAM>(&Watch));
    } while (Waited == WAIT_TIMEOUT);
    DWORD ExitCode = 125;
    GetExitCodeProcess(Process.Get(), &ExitCode);
    return static_cast<int>(ExitCode);
}
