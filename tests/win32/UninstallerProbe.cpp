// A stand-in for Setup.exe in the uninstaller tests. As an installer it
// extracts the component Main into DEST, creates a shortcut to DEST\Echo.dll
// and writes DEST\Uninst.exe registered as DISPLAYNAME; started as that copy
// it reports the uninstall data it reads. Both print their log lines.
// Usage: uninstaller_probe DEST DISPLAYNAME   (or: Uninst.exe)
#include "common/ComPtr.h"
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/ShellUtils.h"
#include "data/Extraction.h"
#include "data/ProgramMarks.h"
#include "data/Uninstaller.h"
#include "data/UninstallerWriter.h"
#include "run/UninstallRun.h"

#include <cstdio>
#include <string>

namespace {

void PrintLog(const TLogLines& Log)
{
    for (const std::string& Line : Log)
        std::printf("log %s\n", Line.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    TComApartment Com;
    try {
        if (ProgramMarks::Read(ProgramFileName()).Uninstaller) {
            const TUninstaller U;
            std::printf("version %s\n", U.Version.AsString().c_str());
            std::printf("product %s\n", std::string(U.ExtraData.begin(), U.ExtraData.end()).c_str());
            PrintLog(U.Log);
            return 0;
        }
        if (argc != 3) {
            std::fprintf(stderr, "usage: uninstaller_probe DEST DISPLAYNAME\n");
            return 2;
        }
        const std::string Dest = AddBackslash(argv[1]), Name = argv[2];
        const TSetupData Data;
        TInstallLog Log;
        ExtractFolder(Data, "Main", Dest, 0, Log);
        if (CreateShellLink(Dest + "Echo.lnk", Dest + "Echo.dll"))
            Log.Add(lkFile, Dest + "Echo.lnk");
        TUninstallRegistration Entry;
        Entry.File = Dest + "Uninst.exe";
        Entry.KeyName = Entry.DisplayName = Entry.ExtraData = Name;
        WriteUninstaller(Entry, Data.Version(), Log);
        RegisterUninstaller(Entry);
        std::printf("version %s\n", Data.Version().AsString().c_str());
        std::printf("product %s\n", Name.c_str());
        PrintLog(Log.Lines());
        return 0;
    } catch (const Exception& E) {
        std::printf("error %s: %s\n", E.ClassName(), E.Message.c_str());
        return 1;
    }
}
