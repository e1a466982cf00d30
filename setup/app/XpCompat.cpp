// Windows XP has no GetTickCount64, yet the static thread runtime that the
// C++ library brings imports it. Defining the import slot here makes the
// program use this function instead: the system's where it exists, else the
// 32-bit count extended across its wrap-around. Setup runs on one thread.
#include <windows.h>

#ifndef _WIN64
namespace {

ULONGLONG WINAPI TickCount64()
{
    using TGetTickCount64 = ULONGLONG(WINAPI*)();
    static const TGetTickCount64 Native = reinterpret_cast<TGetTickCount64>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64")));
    if (Native)
        return Native();
    static DWORD Last = 0;
    static ULONGLONG Wraps = 0;
    const DWORD Now = GetTickCount();
    if (Now < Last)
        Wraps += 0x100000000ULL;
    Last = Now;
    return Wraps + Now;
}

}  // namespace

extern "C" void* ImportGetTickCount64 __asm__("__imp__GetTickCount64@0");
void* ImportGetTickCount64 = reinterpret_cast<void*>(&TickCount64);
#endif
