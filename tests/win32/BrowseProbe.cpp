// Shows the folder-browse dialog once for each title and initial folder and
// prints each folder it returns, for the ui_driver test of the dialog.
// Usage: browse_probe TITLE INITIAL [TITLE INITIAL]...
#include "common/ComPtr.h"
#include "common/ShellUtils.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: browse_probe TITLE INITIAL [TITLE INITIAL]...\n");
        return 2;
    }
    TComApartment Com;
    for (int I = 1; I + 1 < argc; I += 2) {
        std::printf("folder %s\n", BrowseForFolder(nullptr, argv[I], argv[I + 1]).c_str());
        std::fflush(stdout);
    }
    return 0;
}
