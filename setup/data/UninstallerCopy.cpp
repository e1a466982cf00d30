// TInstaller's writing of Uninst.exe and its Windows registration.
#include "Installer.h"

#include "ProgramMarks.h"
#include "UninstallData.h"
#include "common/PathUtils.h"
#include "common/PeImage.h"
#include "common/ProgramFile.h"
#include "common/Registry.h"
#include "common/ReplacingFile.h"
#include "common/Stream.h"

#include <algorithm>
#include <vector>

namespace {

const char* const UninstallKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

void CopyBytes(TStream& From, TStream& To, int64_t Count)
{
    std::vector<uint8_t> Buffer(64 * 1024);
    while (Count > 0) {
        const size_t Chunk = static_cast<size_t>(std::min<int64_t>(Count, Buffer.size()));
        From.ReadBuffer(Buffer.data(), Chunk);
        To.WriteBuffer(Buffer.data(), Chunk);
        Count -= static_cast<int64_t>(Chunk);
    }
}

std::string Unquoted(const std::string& Text)
{
    if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
        return Text.substr(1, Text.size() - 2);
    return Text;
}

// Earlier installations into the same folder registered the same file,
// perhaps under another name.
void RemoveRegistrationsOf(const std::string& FileName)
{
    TRegistry Uninstall(HKEY_LOCAL_MACHINE);
    if (!Uninstall.OpenKeyReadOnly(UninstallKey))
        return;
    for (const std::string& Name : Uninstall.GetKeyNames()) {
        TRegistry Entry(HKEY_LOCAL_MACHINE);
        std::string Command;
        if (Entry.OpenKeyReadOnly(UninstallKey + Name) &&
            Entry.ReadString("UninstallString", Command) &&
            SameTextAscii(Unquoted(Command), FileName)) {
            Entry.CloseKey();
            Entry.DeleteKey(UninstallKey + Name);
        }
    }
}

}  // namespace

void TInstaller::WriteUninstaller(const std::string& FileName, const std::string& KeyName,
                                  const std::string& DisplayName, const std::string& ExtraData)
{
    AddLogItem(lkMachineKey, UninstallKey + KeyName);
    {
        TReplacingFile File(FileName);
        TFileStream& Copy = File.Stream();
        int64_t ImageLength;
        {
            TFileStream Program(ProgramFileName(), FileMode::OpenRead);
            const ProgramMarks::TMarks Marks = ProgramMarks::Read(Program);
            // Without setup data appended (it is in Setup.dat) the file is all image.
            ImageLength = Marks.CarriesData() ? Marks.DataOffset : Program.Size();
            Program.SetPosition(0);
            CopyBytes(Program, Copy, ImageLength);
        }
        ProgramMarks::Write(Copy, {static_cast<int32_t>(ImageLength), true});
        // A signature behind the image is not copied; neither may the header
        // keep pointing at it.
        PeImage::ClearCutCertificateTable(Copy, ImageLength);
        Copy.SetPosition(ImageLength);
        WriteUninstallData(Copy, ExtraData);
        // A signing tool's checksum covered the signed installer, not this copy.
        PeImage::UpdateChecksum(Copy);
        File.Commit();
    }
    RemoveRegistrationsOf(FileName);
    TRegistry Registration(HKEY_LOCAL_MACHINE);
    if (Registration.OpenKey(UninstallKey + KeyName, true)) {
        Registration.WriteString("DisplayName", DisplayName);
        Registration.WriteString("UninstallString", "\"" + FileName + "\"");
    }
}

void TInstaller::WriteUninstallData(TStream& Stream, const std::string& ExtraData) const
{
    UninstallData::Write(Stream, Version, Log, ExtraData);
}
