// The few thread functions that the C++ runtime calls (its exception
// machinery, unwinder and thread-local storage), on Windows' own primitives,
// linked instead of the static thread library: that library would bring
// about 30 KB and an import that Windows XP lacks. The types follow that
// library's header: a mutex is a pointer-sized word holding either a
// static-initializer value or the critical section made for it.
// Destructors of thread-local keys are not run: the runtime only frees its
// own small per-thread blocks with them, and Setup starts one thread per
// extracted folder.
// Guarded statics (function-local statics with a dynamic initializer) share
// one recursive lock, so that the library's condition variables are not needed.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

// Runs Init once, whichever thread comes first; the others wait for it.
void RunOnce(volatile LONG& State, void (*Init)())
{
    enum : LONG { NotRun, Running, Done };
    if (__atomic_load_n(&State, __ATOMIC_ACQUIRE) == Done)
        return;
    if (InterlockedCompareExchange(&State, Running, NotRun) == NotRun) {
        Init();
        InterlockedExchange(&State, Done);
        return;
    }
    // Sleep(1), not Sleep(0): Sleep(0) yields only to threads of the same
    // priority, so a higher-priority waiter would starve the initialiser.
    while (__atomic_load_n(&State, __ATOMIC_ACQUIRE) != Done)
        Sleep(1);
}

bool IsInitializer(intptr_t Value)
{
    return Value >= -3 && Value <= -1;
}

CRITICAL_SECTION& MutexSection(volatile intptr_t* Mutex)
{
    const intptr_t Value = *Mutex;
    if (!IsInitializer(Value))
        return *reinterpret_cast<CRITICAL_SECTION*>(Value);
    auto* Section = static_cast<CRITICAL_SECTION*>(HeapAlloc(GetProcessHeap(), 0, sizeof(CRITICAL_SECTION)));
    if (!Section)
        std::abort();
    InitializeCriticalSection(Section);
    if (InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(Mutex), Section,
                                          reinterpret_cast<void*>(Value)) != reinterpret_cast<void*>(Value)) {
        // Another thread made one first.
        DeleteCriticalSection(Section);
        HeapFree(GetProcessHeap(), 0, Section);
    }
    return *reinterpret_cast<CRITICAL_SECTION*>(*Mutex);
}

volatile LONG GuardLockState = 0;
CRITICAL_SECTION GuardLock;

void InitGuardLock()
{
    InitializeCriticalSection(&GuardLock);
}

}  // namespace

extern "C" {

int pthread_once(volatile long* Once, void (*Init)())
{
    RunOnce(*reinterpret_cast<volatile LONG*>(Once), Init);
    return 0;
}

int pthread_mutex_init(intptr_t* Mutex, const unsigned*)
{
    *Mutex = -1;
    return 0;
}

int pthread_mutex_destroy(intptr_t* Mutex)
{
    if (!IsInitializer(*Mutex)) {
        auto* Section = reinterpret_cast<CRITICAL_SECTION*>(*Mutex);
        DeleteCriticalSection(Section);
        HeapFree(GetProcessHeap(), 0, Section);
        *Mutex = -1;
    }
    return 0;
}

int pthread_mutex_lock(volatile intptr_t* Mutex)
{
    EnterCriticalSection(&MutexSection(Mutex));
    return 0;
}

int pthread_mutex_unlock(volatile intptr_t* Mutex)
{
    LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(*Mutex));
    return 0;
}

int pthread_key_create(unsigned* Key, void (*)(void*))
{
    const DWORD Index = TlsAlloc();
    if (Index == TLS_OUT_OF_INDEXES)
        return EAGAIN;
    *Key = Index;
    return 0;
}

// Keeps the last error: the runtime reaches this between a failed system
// call and the code that asks why it failed.
void* pthread_getspecific(unsigned Key)
{
    const DWORD Error = GetLastError();
    void* Value = TlsGetValue(Key);
    SetLastError(Error);
    return Value;
}

int pthread_setspecific(unsigned Key, const void* Value)
{
    return TlsSetValue(Key, const_cast<void*>(Value)) ? 0 : ENOMEM;
}

// The guard's first byte tells that the static is made; it is set only once
// everything the initializer wrote is visible.
int __cxa_guard_acquire(int64_t* Guard)
{
    char* Done = reinterpret_cast<char*>(Guard);
    if (__atomic_load_n(Done, __ATOMIC_ACQUIRE))
        return 0;
    RunOnce(GuardLockState, InitGuardLock);
    EnterCriticalSection(&GuardLock);
    if (__atomic_load_n(Done, __ATOMIC_ACQUIRE)) {
        LeaveCriticalSection(&GuardLock);
        return 0;
    }
    return 1;
}

void __cxa_guard_release(int64_t* Guard)
{
    __atomic_store_n(reinterpret_cast<char*>(Guard), 1, __ATOMIC_RELEASE);
    LeaveCriticalSection(&GuardLock);
}

void __cxa_guard_abort(int64_t*)
{
    LeaveCriticalSection(&GuardLock);
}

}  // extern "C"
