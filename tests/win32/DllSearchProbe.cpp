// Loads one DLL the way the given mode says and prints whether it loaded:
//   plain NAME|PATH       LoadLibraryA, the search of a program that does nothing
//   restricted NAME       LoadLibraryA after RestrictDllSearch, as Setup starts
//   system NAME           LoadSystemLibrary
//   installed PATH        LoadInstalledLibrary
// The planted DLLs of dll_search_test.sh note whether any loader took them.
#include "common/LibraryLoader.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dll_search_probe plain|restricted|system|installed NAME\n");
        return 2;
    }
    const char* Mode = argv[1];
    const char* Name = argv[2];
    HMODULE Module = nullptr;
    if (std::strcmp(Mode, "plain") == 0) {
        Module = LoadLibraryA(Name);
    } else if (std::strcmp(Mode, "restricted") == 0) {
        RestrictDllSearch();
        Module = LoadLibraryA(Name);
    } else if (std::strcmp(Mode, "system") == 0) {
        Module = LoadSystemLibrary(Name);
    } else if (std::strcmp(Mode, "installed") == 0) {
        Module = LoadInstalledLibrary(Name);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", Mode);
        return 2;
    }
    char Path[MAX_PATH] = "";
    if (Module)
        GetModuleFileNameA(Module, Path, sizeof Path);
    std::printf("%s\n", Module ? Path : "not loaded");
    return 0;
}
