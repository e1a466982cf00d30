// A stand-in for Setup.exe in the packed-installer tests: it opens its own
// setup data the way Setup does, extracts one component and prints what it
// did. Usage: installer_probe COMPONENT DEST
#include "common/Exceptions.h"
#include "data/Extraction.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: installer_probe COMPONENT DEST\n");
        return 2;
    }
    try {
        const TSetupData Data;
        std::printf("version %s\n", Data.Version().AsString().c_str());
        std::printf("size %lld\n", static_cast<long long>(Data.FolderSize(argv[1])));
        TInstallLog Log;
        ExtractFolder(Data, argv[1], argv[2], 0, Log);
        for (const std::string& Line : Log.Lines())
            std::printf("log %s\n", Line.c_str());
        return 0;
    } catch (const Exception& E) {
        std::printf("error %s: %s\n", E.ClassName(), E.Message.c_str());
        return 1;
    }
}
