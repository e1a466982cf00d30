// Owns a kernel object handle (file, thread, semaphore...). Both of the
// system's "no handle" values, null and INVALID_HANDLE_VALUE, own nothing.
#pragma once

#include <windows.h>

class TKernelHandle {
public:
    explicit TKernelHandle(HANDLE Handle) : FHandle(Handle) {}
    ~TKernelHandle()
    {
        if (Valid())
            CloseHandle(FHandle);
    }
    TKernelHandle(const TKernelHandle&) = delete;
    TKernelHandle& operator=(const TKernelHandle&) = delete;

    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle && FHandle != INVALID_HANDLE_VALUE; }

private:
    HANDLE FHandle;
};
