/*
 * Finds the program's setup data, checks it in the constructor and answers queries on its
 * top-level entries. The constructor keeps the version, the date and two offsets; each query opens
 * a stream of its own and starts from those offsets, so queries share no stream position.
 */
#include "SetupData.h"

#include "ProgramMarks.h"
#include "SetupDataReader.h"
#include "SetupDataWalk.h"
#include "common/DateUtils.h"
#include "common/ProgramFile.h"
#include "common/Stream.h"

using namespace SetupData;

TSetupData::TSetupData()
{
    const std::unique_ptr<TStream> Stream = Open();
    const int64_t Start = Stream->Position();
    const THeader Header = ReadHeader(*Stream);
    FFileDate = DateTimeToDosDateTime(Header.Date);
    // ReadHeader left the stream at the version record; the entries begin where that record ends.
    FVersion.LoadFromStream(*Stream);
    FEntriesStart = Stream->Position();
    // Start is not 0 when the data is appended to the program, and offsets count from the start of
    // the file: Start 1000 and Length 500 give 1000 + 28 + 500 = 1528.
    FDataEnd = Start + HeaderSize + Header.Length;
    // Refuse hostile names and lengths before anything is extracted.
    ValidateEntryTree(*Stream, FDataEnd);
}

std::unique_ptr<TStream> TSetupData::Open() const
{
    return ProgramMarks::OpenData(ProgramFileName(), ExeFolder() + "Setup.dat");
}

std::unique_ptr<TStream> TSetupData::OpenFolder(const std::string& FolderName, int64_t& End) const
{
    std::unique_ptr<TStream> Stream = Open();
    TEntryHeader Folder;
    if (!FindRootEntry(*Stream, FEntriesStart, FDataEnd, FolderName, true, Folder))
        return nullptr;
    // FindRootEntry left the stream at the folder's first entry, so the length counts from here.
    End = Stream->Position() + Folder.DataLength;
    return Stream;
}

int64_t TSetupData::FolderSize(const std::string& FolderName) const
{
    int64_t End;
    const std::unique_ptr<TStream> Stream = OpenFolder(FolderName, End);
    if (!Stream)
        return 0;
    TFileCounter Counter;
    WalkEntries(*Stream, End, Counter, 1);
    return Counter.Bytes;
}

std::vector<std::string> TSetupData::FolderPaths(const std::string& FolderName) const
{
    int64_t End;
    const std::unique_ptr<TStream> Stream = OpenFolder(FolderName, End);
    if (!Stream)
        return {};
    TPathLister Lister;
    WalkEntries(*Stream, End, Lister, 1);
    return std::move(Lister.Paths);
}

std::unique_ptr<TMemoryStream> TSetupData::LoadFile(const std::string& FileName) const
{
    const std::unique_ptr<TStream> Stream = Open();
    TEntryHeader File;
    if (!FindRootEntry(*Stream, FEntriesStart, FDataEnd, FileName, false, File))
        return nullptr;
    return std::make_unique<TMemoryStream>(InflateEntryToMemory(*Stream, File));
}
