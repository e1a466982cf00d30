// VariantStub.dll: a VST 2 plug-in that stands for one variant of the main
// plug-in beside it. On the first call it loads the main DLL named by its own
// file name; every call then goes on to the main plug-in with the variant flags.
#include "PluginEntry.h"
#include "VariantName.h"

#include <windows.h>

#include <atomic>

namespace {

HMODULE OwnModule;
uint32_t VariantFlags;
TMainEntry MainEntry;

// Hosts may scan from several threads; the first call must still load the main
// DLL only once, and no caller may see half-made state.
enum : int { NotInitialised, Initialising, Initialised };
std::atomic<int> InitState{NotInitialised};

// Whatever fails leaves MainEntry empty, and every call returns no plug-in.
void Initialise()
{
    const TNameBuffer Path = ReadGrowingName([](char* Buffer, size_t Size) -> size_t {
        return GetModuleFileNameA(OwnModule, Buffer, static_cast<DWORD>(Size));
    });
    if (!Path)
        return;
    VariantFlags = DeriveMainPath(Path.get());
    // Never freed: the host goes on using what the main plug-in returned.
    if (const HMODULE Main = LoadLibraryA(Path.get()))
        MainEntry = reinterpret_cast<TMainEntry>(
            reinterpret_cast<void (*)()>(GetProcAddress(Main, "QelPluginMain")));
}

void InitialiseOnce()
{
    int Expected = NotInitialised;
    if (InitState.compare_exchange_strong(Expected, Initialising, std::memory_order_acquire)) {
        Initialise();
        InitState.store(Initialised, std::memory_order_release);
        return;
    }
    // Another thread is loading the main DLL. Sleep(1), not Sleep(0):
    // Sleep(0) yields only to threads of the same priority, so a
    // higher-priority waiter would starve the loader.
    while (InitState.load(std::memory_order_acquire) != Initialised)
        Sleep(1);
}

}  // namespace

// Exported as VSTPluginMain and as main (VariantStub.def).
extern "C" void* __cdecl VSTPluginMain(THostCallback HostCallback)
{
    if (InitState.load(std::memory_order_acquire) != Initialised)
        InitialiseOnce();
    return MainEntry ? MainEntry(HostCallback, VariantFlags) : nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID)
{
    if (Reason == DLL_PROCESS_ATTACH)
        OwnModule = Instance;
    return TRUE;
}
