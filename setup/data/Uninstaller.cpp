#include "Uninstaller.h"

#include "ProgramMarks.h"
#include "UninstallData.h"
#include "common/ProgramFile.h"
#include "common/Stream.h"

#include <memory>

TUninstaller::TUninstaller()
{
    DeferredFolders.push_back(ExeFolder());
    ReadUninstallData();
}

void TUninstaller::ReadUninstallData()
{
    const std::unique_ptr<TFileStream> File = ProgramMarks::OpenData(ProgramFileName(), ExeFolder() + "Uninstall.dat");
    UninstallData::TRecord Record = UninstallData::Read(*File);
    Log = std::move(Record.Log);
    Version = Record.Version;
    ExtraData = std::move(Record.ExtraData);
}
