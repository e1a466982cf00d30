/*
 * Builds the uninstaller file and lists it in the registry. WriteUninstaller first completes the
 * log, then copies the program image, marks it and appends the uninstall data. The copy stays
 * provisional until Commit, so an exception before that leaves an existing file alone.
 * RegisterUninstaller uses the same Entry and points Windows at the file, so it belongs after a
 * successful write.
 */
#include "UninstallerWriter.h"

#include "OwnableKeys.h"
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

// Copies from both streams' current positions in blocks of at most 64 KB: 150000 bytes go as
// 65536, 65536 and 18928. A Count of zero copies nothing.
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

void WriteEntryText(TRegistry& Entry, const char* Name, const std::string& Value)
{
    if (!Value.empty())
        Entry.WriteString(Name, Value);
}

}  // namespace

void WriteUninstaller(const TUninstallRegistration& Entry, const TProgramVersion& Version, TInstallLog& Log)
{
    // These three calls must come before Log.Lines() is written below; a line added later would
    // not reach the uninstaller.
    Log.Add(lkMachineKey, UninstallEntryKey(Entry.KeyName));
    Log.MarkCreated(Entry.CreatedFolders);
    Log.Carry(Entry.EarlierLog, Entry.NotCarried);
    TReplacingFile File(Entry.File);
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
    // The uninstall data must start exactly at the offset the marks give, wherever the header
    // changes left the position.
    Copy.SetPosition(ImageLength);
    UninstallData::Write(Copy, Version, Log.Lines(), Entry.ExtraData);
    // A signing tool's checksum covered the signed installer, not this copy.
    PeImage::UpdateChecksum(Copy);
    File.Commit();
}

void RegisterUninstaller(const TUninstallRegistration& Entry)
{
    // Deleting comes first, so a replaced entry with the same key name cannot take the new one
    // with it.
    for (const std::string& Name : Entry.ReplacedEntries)
        TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(UninstallEntryKey(Name));
    TRegistry Registration(HKEY_LOCAL_MACHINE);
    if (!Registration.OpenKey(UninstallEntryKey(Entry.KeyName), true))
        return;
    const std::string& FileName = Entry.File;
    const std::string Command = "\"" + FileName + "\"";
    Registration.WriteString("DisplayName", Entry.DisplayName);
    Registration.WriteString("UninstallString", Command);
    Registration.WriteString("QuietUninstallString", Command + " /S");
    Registration.WriteString("DisplayIcon", FileName);
    WriteEntryText(Registration, "DisplayVersion", Entry.DisplayVersion);
    WriteEntryText(Registration, "Publisher", Entry.Publisher);
    WriteEntryText(Registration, "InstallLocation", Entry.InstallLocation);
    Registration.WriteInteger("EstimatedSize", static_cast<int32_t>(Entry.EstimatedSize));
    Registration.WriteInteger("NoModify", 1);
    Registration.WriteInteger("NoRepair", 1);
}
