#include "Uninstaller.h"

#include "ProgramMarks.h"
#include "common/ProgramFile.h"
#include "common/Stream.h"

#include <memory>

bool IsUninstaller()
{
    return ProgramMarks::Read(ProgramFileName()).Uninstaller;
}

UninstallData::TRecord ReadOwnUninstallData()
{
    const std::unique_ptr<TFileStream> File =
        ProgramMarks::OpenData(ProgramFileName(), ExeFolder() + "Uninstall.dat");
    return UninstallData::Read(*File);
}
