// Stand-in for the sample product's main plug-in: it offers the entry that the
// variant copies call, but no effect, so hosts list nothing for it.
#include "PluginEntry.h"

extern "C" __declspec(dllexport) void* __cdecl QelPluginMain(THostCallback, uint32_t)
{
    return nullptr;
}
