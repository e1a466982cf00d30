#include "Installer.h"

#include "SetupDataReader.h"
#include "common/DateUtils.h"
#include "common/Exceptions.h"
#include "common/FileSystem.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"

using namespace SetupData;

namespace {

void SetFileDate(TFileStream& File, int32_t DosDateTime)
{
    FILETIME Local, Utc;
    if (DosDateTimeToFileTime(HIWORD(DosDateTime), LOWORD(DosDateTime), &Local) &&
        LocalFileTimeToFileTime(&Local, &Utc))
        SetFileTime(reinterpret_cast<HANDLE>(File.Handle()), nullptr, nullptr, &Utc);
}

}  // namespace

TInstaller::TInstaller(const std::string& AResourceName) : ResourceName(AResourceName)
{
    ReadHeader();
}

std::unique_ptr<TStream> TInstaller::OpenSetupData() const
{
    if (!ResourceName.empty()) {
        const HRSRC Info = FindResourceA(nullptr, ResourceName.c_str(), RT_RCDATA);
        const HGLOBAL Data = Info ? LoadResource(nullptr, Info) : nullptr;
        const void* Bytes = Data ? LockResource(Data) : nullptr;
        if (!Bytes)
            throw EResNotFound("Resource " + ResourceName + " not found");
        return std::make_unique<TReadOnlyMemoryStream>(Bytes, SizeofResource(nullptr, Info));
    }
    auto File = std::make_unique<TFileStream>(ProgramFileName(), FileMode::OpenRead);
    File->SetPosition(PayloadOffsetPos);
    const int32_t PayloadOffset = File->ReadInt32();
    if (PayloadOffset > 0) {
        File->SetPosition(PayloadOffset);
        return File;
    }
    File.reset();
    return std::make_unique<TFileStream>(ExeFolder() + "Setup.dat", FileMode::OpenRead);
}

void TInstaller::ReadHeader()
{
    const std::unique_ptr<TStream> Stream = OpenSetupData();
    const int64_t Start = Stream->Position();
    const THeader Header = SetupData::ReadHeader(*Stream);
    FileDate = DateTimeToDosDateTime(Header.Date);
    Version.LoadFromStream(*Stream);
    EntriesStart = static_cast<int32_t>(Stream->Position());
    FDataEnd = Start + HeaderSize + Header.Length;
    // Refuse hostile names and lengths before anything is extracted.
    ValidateEntryTree(*Stream, FDataEnd);
}

int64_t TInstaller::ExtractFolder(const std::string& FolderName, const std::string& DestFolder,
                                  int32_t Date)
{
    if (Date == 0)
        Date = FileDate;
    const std::string Dest = AddBackslash(DestFolder);
    const std::unique_ptr<TStream> Stream = OpenSetupData();
    TEntryHeader Folder;
    if (!FindRootEntry(*Stream, EntriesStart, FDataEnd, FolderName, true, Folder))
        return 0;
    return ExtractEntries(*Stream, Stream->Position() + Folder.DataLength, Dest, Date, 1);
}

int64_t TInstaller::FolderSize(const std::string& FolderName)
{
    return ExtractFolder(FolderName, std::string(), 0);
}

int64_t TInstaller::ExtractEntries(TStream& Stream, int64_t LevelEnd, const std::string& Dest,
                                   int32_t Date, int Depth)
{
    if (Depth > MaxFolderDepth)
        throw ESetupError("Invalid setup data: folders are nested too deeply");
    CreateFolder(Dest, false);
    int64_t Sum = 0;
    for (;;) {
        const TEntryHeader Entry = ReadEntryHeader(Stream, LevelEnd);
        if (Entry.IsTerminator())
            break;
        const int64_t Next = Stream.Position() + Entry.DataLength;
        const std::string Name = EntryName(Entry);
        if (Entry.IsFolder()) {
            const std::string Sub = Dest.empty() ? std::string() : Dest + Name + "\\";
            Sum += ExtractEntries(Stream, Next, Sub, Date, Depth + 1);
        } else if (Dest.empty()) {
            Sum += Entry.Size;
        } else {
            std::string Target = Dest + Name;
            if (OnFileName)
                OnFileName(*this, Target);
            if (!Target.empty() && (Overwrite || !FileExists(Target)))
                ExtractFile(Stream, Target, Entry.DataLength, Entry.Size, Date);
        }
        Stream.SetPosition(Next);
    }
    return Dest.empty() ? Sum : 0;
}

void TInstaller::ExtractFile(TStream& Stream, const std::string& Target, int32_t DataLength,
                             int32_t Size, int32_t Date)
{
    TFileStream File(Target, FileMode::Create);
    InflateEntry(Stream, DataLength, Size,
                 [&File](const uint8_t* Data, size_t Count) { File.WriteBuffer(Data, Count); });
    SetFileDate(File, Date);
    AddLogItem(lkFile, Target);
}

std::unique_ptr<TMemoryStream> TInstaller::LoadFile(const std::string& FileName)
{
    const std::unique_ptr<TStream> Stream = OpenSetupData();
    TEntryHeader File;
    if (!FindRootEntry(*Stream, EntriesStart, FDataEnd, FileName, false, File))
        return nullptr;
    auto Result = std::make_unique<TMemoryStream>();
    Result->Data().reserve(static_cast<size_t>(File.Size));
    InflateEntry(*Stream, File.DataLength, File.Size, [&Result](const uint8_t* Data, size_t Count) {
        Result->WriteBuffer(Data, Count);
    });
    Result->SetPosition(0);
    return Result;
}

void TInstaller::AddLogItem(TLogKind Kind, const std::string& Text)
{
    Log.push_back(LogKindLetters[Kind] + Text);
}

bool TInstaller::CreateFolder(const std::string& Path, bool WholeTree)
{
    if (Path.empty())
        return false;
    if (!WholeTree && DirectoryExists(Path)) {
        AddLogItem(lkExistingFolder, Path);
        return true;
    }
    // The parent is always shorter, so a path on a missing drive ("Q:\X\")
    // ends the recursion at "Q:" instead of asking for it forever.
    const std::string Parent = ExtractFilePath(RemoveBackslash(Path));
    if (Parent.size() < Path.size())
        CreateFolder(Parent, false);
    CreateDirectoryA(Path.c_str(), nullptr);
    if (!DirectoryExists(Path))
        return false;
    AddLogItem(WholeTree ? lkTree : lkFolder, Path);
    return true;
}

void TInstaller::LogRegistryKey(HKEY Root, const std::string& Key)
{
    if (Root == HKEY_CURRENT_USER)
        AddLogItem(lkUserKey, Key);
    else if (Root == HKEY_CLASSES_ROOT)
        AddLogItem(lkClassesKey, Key);
    else if (Root == HKEY_LOCAL_MACHINE)
        AddLogItem(lkMachineKey, Key);
}

void TInstaller::CreateShortcut(const std::string& LinkFile, const std::string& Target)
{
    CreateShellLink(LinkFile, Target);
    AddLogItem(lkFile, LinkFile);
}
