// A main plug-in DLL without QelPluginMain.
extern "C" __declspec(dllexport) void* __cdecl VSTPluginMain(void*)
{
    return nullptr;
}
