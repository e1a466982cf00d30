// The DLL that DependentLibrary.dll imports, shipped beside it.
extern "C" __declspec(dllexport) int DependencyAnswer()
{
    return 42;
}
