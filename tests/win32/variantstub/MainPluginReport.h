// What the test main plug-in hands back from QelPluginMain: the record of its
// last call. The stub passes the pointer through to the host unchanged.
#pragma once

#include "PluginEntry.h"

struct TMainPluginReport {
    void* Module;  // the main DLL that answered
    THostCallback HostCallback;
    uint32_t VariantFlags;
    volatile long Calls;
};
