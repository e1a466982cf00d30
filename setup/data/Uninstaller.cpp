#include "Uninstaller.h"

#include "SetupDataFormat.h"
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
    auto File = std::make_unique<TFileStream>(ProgramFileName(), FileMode::OpenRead);
    File->SetPosition(SetupData::PayloadOffsetPos);
    const int32_t Offset = File->ReadInt32();
    // As for the setup data, 0 or negative means the data lies beside the program.
    if (Offset > 0) {
        File->SetPosition(Offset);
    } else {
        File.reset();
        File = std::make_unique<TFileStream>(ExeFolder() + "Uninstall.dat", FileMode::OpenRead);
    }
    UninstallData::TRecord Record = UninstallData::Read(*File);
    Log = std::move(Record.Log);
    Version = Record.Version;
    ExtraData = std::move(Record.ExtraData);
}
