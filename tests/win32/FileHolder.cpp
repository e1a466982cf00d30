// Holds a file open without sharing, as another program that has it open
// would, until the test lets go. With --undeletable it shares reading and
// writing, not deleting: a file that can be opened to write, but not removed.
// Usage: file_holder FILE STATE_DIR [--undeletable]
// Creates STATE_DIR\held once FILE is open, and closes it when STATE_DIR\release
// appears (or after two minutes).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct THandle {
    HANDLE H;
    explicit THandle(HANDLE AH) : H(AH) {}
    ~THandle()
    {
        if (H != INVALID_HANDLE_VALUE)
            CloseHandle(H);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool Undeletable = argc == 4 && std::strcmp(argv[3], "--undeletable") == 0;
    if (argc != 3 && !Undeletable) {
        std::fprintf(stderr, "usage: file_holder FILE STATE_DIR [--undeletable]\n");
        return 2;
    }
    const DWORD Share = Undeletable ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    const THandle File(CreateFileA(argv[1], GENERIC_READ, Share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (File.H == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "file_holder: cannot open %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    const std::string State = std::string(argv[2]) + "\\";
    const THandle Held(CreateFileA((State + "held").c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (Held.H == INVALID_HANDLE_VALUE)
        return 1;
    const std::string Release = State + "release";
    for (int I = 0; I < 1200 && GetFileAttributesA(Release.c_str()) == INVALID_FILE_ATTRIBUTES; ++I)
        Sleep(100);
    return 0;
}
