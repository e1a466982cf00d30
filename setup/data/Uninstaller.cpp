#include "Uninstaller.h"

#include "SetupDataFormat.h"
#include "common/ProgramFile.h"
#include "common/Stream.h"

#include <memory>

bool IsUninstaller()
{
    return ReadProgramFileInt32(SetupData::UninstallerFlagPos) == SetupData::UninstallerFlagValue;
}

UninstallData::TRecord ReadOwnUninstallData()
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
    return UninstallData::Read(*File);
}
