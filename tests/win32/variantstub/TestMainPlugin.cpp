// A main plug-in for the stub's tests: QelPluginMain answers with a record of
// what it received.
#include "MainPluginReport.h"

#include <windows.h>

namespace {
TMainPluginReport Report;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID)
{
    if (Reason == DLL_PROCESS_ATTACH) {
        Report.Module = Instance;
        // A slow start, as real plug-ins have: two threads that make a stub's
        // first call at once then surely meet inside its initialisation.
        Sleep(200);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) void* __cdecl QelPluginMain(THostCallback HostCallback,
                                                             uint32_t VariantFlags)
{
    Report.HostCallback = HostCallback;
    Report.VariantFlags = VariantFlags;
    InterlockedIncrement(&Report.Calls);
    return &Report;
}
