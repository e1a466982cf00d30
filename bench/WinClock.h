// Wall-clock seconds from the performance counter, for the Windows benches.
#pragma once

#include <windows.h>

inline double Seconds()
{
    static const double Frequency = [] {
        LARGE_INTEGER F;
        QueryPerformanceFrequency(&F);
        return double(F.QuadPart);
    }();
    LARGE_INTEGER Now;
    QueryPerformanceCounter(&Now);
    return double(Now.QuadPart) / Frequency;
}
