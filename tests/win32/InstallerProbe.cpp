// A stand-in for Setup.exe in the packed-installer tests: it opens its own
// setup data the way Setup does, extracts one component and prints what it
// did. Usage: installer_probe [--resource NAME] COMPONENT DEST
#include "common/Exceptions.h"
#include "data/Installer.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string Resource;
    int Arg = 1;
    if (argc > 2 && std::strcmp(argv[1], "--resource") == 0) {
        Resource = argv[2];
        Arg = 3;
    }
    if (argc - Arg != 2) {
        std::fprintf(stderr, "usage: installer_probe [--resource NAME] COMPONENT DEST\n");
        return 2;
    }
    try {
        TInstaller Installer(Resource);
        std::printf("version %s\n", Installer.Version.AsString().c_str());
        std::printf("size %lld\n", static_cast<long long>(Installer.FolderSize(argv[Arg])));
        Installer.ExtractFolder(argv[Arg], argv[Arg + 1], 0);
        for (const std::string& Line : Installer.Log)
            std::printf("log %s\n", Line.c_str());
        return 0;
    } catch (const Exception& E) {
        std::printf("error %s: %s\n", E.ClassName(), E.Message.c_str());
        return 1;
    }
}
