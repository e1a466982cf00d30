// TInstaller's writing of Uninst.exe and its Windows registration.
#include "Installer.h"

#include "EarlierLog.h"
#include "ProgramMarks.h"
#include "UninstallData.h"
#include "common/FileSystem.h"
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

// Copies from both streams' current positions in blocks of at most 64 KiB: a Count of 150000 goes
// as 65536, 65536 and 18928 bytes.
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
    // The length test keeps a lone quote character, which is both front and back, from being taken
    // for a quoted text.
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
            // Windows keeps a deleted key until its last handle is closed, and WriteUninstaller
            // may create a key of the same name right after this.
            Entry.CloseKey();
            Entry.DeleteKey(UninstallKey + Name);
        }
    }
}

// Whether the file, folder or key that a log line names exists.
bool StillThere(const std::string& Line)
{
    const std::string Text = Line.substr(1);
    if (IsOnDisk(static_cast<TLogKind>(Line[0])))
        return PathExists(Text);
    const HKEY Root = Line[0] == lkUserKey ? HKEY_CURRENT_USER
                      : Line[0] == lkClassesKey ? HKEY_CLASSES_ROOT
                                                : HKEY_LOCAL_MACHINE;
    return TRegistry(Root).OpenKeyReadOnly(Text);
}

void WriteEntryText(TRegistry& Entry, const char* Name, const std::string& Value)
{
    if (!Value.empty())
        Entry.WriteString(Name, Value);
}

}  // namespace

// Completes the log, builds the uninstaller from the running program's image with the log
// appended, then replaces the registry entries for that file. The log must be complete before the
// copy is written, and the copy is committed before the registry changes.
void TInstaller::WriteUninstaller(const TUninstallRegistration& Entry)
{
    const std::string& FileName = Entry.File;
    // Logged before the key exists, because the log is stored in the copy below; a line added
    // later would be missing from the uninstaller's data.
    AddLogItem(lkMachineKey, UninstallKey + Entry.KeyName);
    TLogLines Earlier;
    // The empty test must come first: StillThere takes substr(1), which throws on an empty line.
    for (const std::string& Line : Entry.EarlierLog)
        if (!Line.empty() && StillThere(Line))
            Earlier.push_back(Line);
    CarryEarlierLog(Log, Earlier);
    {
        TReplacingFile File(FileName);
        TFileStream& Copy = File.Stream();
        int64_t ImageLength;
        {
            TFileStream Program(ProgramFileName(), FileMode::OpenRead);
            // When setup data is appended, the image ends where it begins, so the copy leaves that
            // data out.
            const ProgramMarks::TMarks Marks = ProgramMarks::Read(Program);
            // Without setup data appended (it is in Setup.dat) the file is all image.
            ImageLength = Marks.CarriesData() ? Marks.DataOffset : Program.Size();
            Program.SetPosition(0);
            CopyBytes(Program, Copy, ImageLength);
        }
        // Records where the uninstall data will start and sets the uninstaller flag;
        // UninstallData::ReadCarried needs both to find the record. With an image of 400000 bytes,
        // the offset stored is 400000.
        ProgramMarks::Write(Copy, {static_cast<int32_t>(ImageLength), true});
        // A signature behind the image is not copied; neither may the header
        // keep pointing at it.
        PeImage::ClearCutCertificateTable(Copy, ImageLength);
        // The steps above may have moved the stream, and the record must start exactly at the
        // offset just stored.
        Copy.SetPosition(ImageLength);
        WriteUninstallData(Copy, Entry.ExtraData);
        // A signing tool's checksum covered the signed installer, not this copy.
        PeImage::UpdateChecksum(Copy);
        File.Commit();
    }
    // Must run before the new entry is written: that entry's UninstallString names the same file,
    // so it would be deleted too.
    RemoveRegistrationsOf(FileName);
    TRegistry Registration(HKEY_LOCAL_MACHINE);
    // If the key cannot be opened, the uninstaller stays in place without a list entry.
    if (!Registration.OpenKey(UninstallKey + Entry.KeyName, true))
        return;
    // Quoted so that a path with spaces stays one argument when " /S" follows; Unquoted takes the
    // quotes off again for comparison.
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

void TInstaller::WriteUninstallData(TStream& Stream, const std::string& ExtraData) const
{
    UninstallData::Write(Stream, Version, Log, ExtraData);
}
