// The two calls the stub sits between. The stub knows nothing of the VST 2
// structures: the host's callback and the effect it gets back pass through as
// opaque pointers.
#pragma once

#include <cstdint>

// The host's callback. Any function pointer type carries it unchanged.
typedef void (*THostCallback)();

// VSTPluginMain (and main), exported by the stub and called by the host.
typedef void*(__cdecl* TPluginEntry)(THostCallback HostCallback);

// QelPluginMain, exported by the main plug-in and called by the stub.
typedef void*(__cdecl* TMainEntry)(THostCallback HostCallback, uint32_t VariantFlags);
