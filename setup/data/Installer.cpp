#include "Installer.h"

#include "SetupDataReader.h"
#include "common/DateUtils.h"
#include "common/Exceptions.h"
#include "common/FileSystem.h"
#include "common/KernelHandle.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/ReplacingFile.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

using namespace SetupData;

namespace {

void SetFileDate(TFileStream& File, int32_t DosDateTime)
{
    FILETIME Local, Utc;
    if (DosDateTimeToFileTime(HIWORD(DosDateTime), LOWORD(DosDateTime), &Local) &&
        LocalFileTimeToFileTime(&Local, &Utc))
        SetFileTime(reinterpret_cast<HANDLE>(File.Handle()), nullptr, nullptr, &Utc);
}

// Owns a critical section.
class TCriticalSection {
public:
    TCriticalSection() { InitializeCriticalSection(&FSection); }
    ~TCriticalSection() { DeleteCriticalSection(&FSection); }
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;
    void Enter() { EnterCriticalSection(&FSection); }
    void Leave() { LeaveCriticalSection(&FSection); }

private:
    CRITICAL_SECTION FSection;
};

class TLock {
public:
    explicit TLock(TCriticalSection& Section) : FSection(Section) { FSection.Enter(); }
    ~TLock() { FSection.Leave(); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    TCriticalSection& FSection;
};

}  // namespace

// Writes the extracted files on a thread of its own, so that inflating the
// next block overlaps with the system taking the last one: under Wine the two
// cost about the same. The data goes through a ring of fixed blocks guarded by
// two semaphores (Windows XP has no condition variables); a block carries the
// pieces of as many files as fit, so that small files cost no hand-over each.
// Files are created, written, dated and committed in the order given; after
// the first error the thread skips everything, and Flush hands that error over.
class TFileWriter {
public:
    TFileWriter()
        : FFree(Checked(CreateSemaphoreA(nullptr, BlockCount, BlockCount, nullptr))),
          FFilled(Checked(CreateSemaphoreA(nullptr, 0, BlockCount, nullptr))),
          FThread(Checked(CreateThread(nullptr, 0, &TFileWriter::ThreadMain, this, 0, nullptr)))
    {
    }

    ~TFileWriter()
    {
        SubmitHeld();
        Acquire().Stop = true;
        Submit();
        WaitForSingleObject(FThread.Get(), INFINITE);
    }

    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;

    void BeginFile(const std::string& Path, int32_t Date)
    {
        if (!FHolding)
            Acquire();
        TBlock& B = FBlocks[FProduce];
        B.Pieces.push_back({B.Count, 0, Path, Date, false, false});
        FInFile = true;
    }

    void Write(const uint8_t* Data, size_t Count)
    {
        while (Count > 0) {
            if (FBlocks[FProduce].Count == BlockSize) {
                Submit();
                Acquire().Pieces.push_back({0, 0, std::string(), 0, false, false});
            }
            TBlock& B = FBlocks[FProduce];
            const size_t Part = std::min(Count, BlockSize - B.Count);
            std::memcpy(B.Data.get() + B.Count, Data, Part);
            B.Count += Part;
            B.Pieces.back().Count += Part;
            Data += Part;
            Count -= Part;
        }
    }

    void EndFile()
    {
        FBlocks[FProduce].Pieces.back().Last = true;
        FInFile = false;
        if (FBlocks[FProduce].Count == BlockSize)
            Submit();
    }

    // Waits until the thread has done everything given to it. Returns the
    // files committed since the last call, in order, and the first error.
    std::vector<std::string> Flush(std::exception_ptr& Error)
    {
        SubmitHeld();
        for (int I = 0; I < BlockCount; ++I)
            WaitForSingleObject(FFree.Get(), INFINITE);
        ReleaseSemaphore(FFree.Get(), BlockCount, nullptr);
        TLock Lock(FSection);
        Error = FError;
        return std::move(FCommitted);
    }

private:
    static constexpr int BlockCount = 8;
    static constexpr size_t BlockSize = 256 * 1024;

    static HANDLE Checked(HANDLE Handle)
    {
        if (!Handle)
            throw ESetupError("Cannot start the file writer: " + SystemErrorMessage(LastSystemError()));
        return Handle;
    }

    // A file's bytes within one block.
    struct TPiece {
        size_t Offset, Count;
        std::string Path;  // not empty: the file starts here
        int32_t Date;
        bool Last;       // the file is complete: date and commit it
        bool Abandoned;  // the file ends unfinished: discard it
    };

    struct TBlock {
        std::unique_ptr<uint8_t[]> Data{new uint8_t[BlockSize]};
        size_t Count = 0;
        std::vector<TPiece> Pieces;
        bool Stop = false;
    };

    TBlock& Acquire()
    {
        WaitForSingleObject(FFree.Get(), INFINITE);
        TBlock& B = FBlocks[FProduce];
        B.Count = 0;
        B.Pieces.clear();
        B.Stop = false;
        FHolding = true;
        return B;
    }

    void Submit()
    {
        FHolding = false;
        FProduce = (FProduce + 1) % BlockCount;
        ReleaseSemaphore(FFilled.Get(), 1, nullptr);
    }

    // Hands over the block being filled; a file left unfinished by an error
    // while inflating is discarded.
    void SubmitHeld()
    {
        if (!FHolding)
            return;
        if (FInFile)
            FBlocks[FProduce].Pieces.back().Abandoned = true;
        FInFile = false;
        Submit();
    }

    static DWORD WINAPI ThreadMain(void* Self)
    {
        static_cast<TFileWriter*>(Self)->Run();
        return 0;
    }

    void Run()
    {
        std::unique_ptr<TReplacingFile> File;
        std::string Path;
        bool Failed = false;
        for (int Consume = 0;; Consume = (Consume + 1) % BlockCount) {
            WaitForSingleObject(FFilled.Get(), INFINITE);
            const TBlock& B = FBlocks[Consume];
            if (B.Stop)
                return;
            for (const TPiece& Piece : B.Pieces) {
                if (Failed)
                    break;
                try {
                    if (!Piece.Path.empty()) {
                        Path = Piece.Path;
                        File = std::make_unique<TReplacingFile>(Path);
                    }
                    File->Stream().WriteBuffer(B.Data.get() + Piece.Offset, Piece.Count);
                    if (Piece.Last) {
                        SetFileDate(File->Stream(), Piece.Date);
                        File->Commit();
                        File.reset();
                        TLock Lock(FSection);
                        FCommitted.push_back(Path);
                    } else if (Piece.Abandoned) {
                        File.reset();
                    }
                } catch (...) {
                    File.reset();
                    Failed = true;
                    TLock Lock(FSection);
                    FError = std::current_exception();
                }
            }
            ReleaseSemaphore(FFree.Get(), 1, nullptr);
        }
    }

    TKernelHandle FFree, FFilled;
    TBlock FBlocks[BlockCount];
    int FProduce = 0;
    bool FHolding = false, FInFile = false;
    TCriticalSection FSection;
    std::vector<std::string> FCommitted;
    std::exception_ptr FError;
    TKernelHandle FThread;  // last: the rest is ready before the thread starts
};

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
    const int64_t End = Stream->Position() + Folder.DataLength;
    if (Dest.empty())
        return ExtractEntries(*Stream, End, Dest, Date, 1, nullptr);
    TFileWriter Writer;
    try {
        ExtractEntries(*Stream, End, Dest, Date, 1, &Writer);
    } catch (...) {
        // A write error came first: it is the one to report.
        FinishWrites(Writer);
        throw;
    }
    FinishWrites(Writer);
    return 0;
}

int64_t TInstaller::FolderSize(const std::string& FolderName)
{
    return ExtractFolder(FolderName, std::string(), 0);
}

int64_t TInstaller::ExtractEntries(TStream& Stream, int64_t LevelEnd, const std::string& Dest,
                                   int32_t Date, int Depth, TFileWriter* Writer)
{
    if (Depth > MaxFolderDepth)
        throw ESetupError("Invalid setup data: folders are nested too deeply");
    // The files so far are on disk before the next folder is made, so that
    // the log and the disk keep the order of the setup data.
    if (Writer)
        FinishWrites(*Writer);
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
            Sum += ExtractEntries(Stream, Next, Sub, Date, Depth + 1, Writer);
        } else if (Dest.empty()) {
            Sum += Entry.Size;
        } else {
            std::string Target = Dest + Name;
            if (OnFileName)
                OnFileName(*this, Target);
            // A renamed file may meet one still on its way to the disk.
            if (OnFileName && !Overwrite)
                FinishWrites(*Writer);
            if (!Target.empty() && (Overwrite || !FileExists(Target)))
                ExtractFile(Stream, Target, Entry.DataLength, Entry.Size, Date, *Writer);
        }
        Stream.SetPosition(Next);
    }
    return Dest.empty() ? Sum : 0;
}

void TInstaller::ExtractFile(TStream& Stream, const std::string& Target, int32_t DataLength,
                             int32_t Size, int32_t Date, TFileWriter& Writer)
{
    Writer.BeginFile(Target, Date);
    InflateEntry(Stream, DataLength, Size,
                 [&Writer](const uint8_t* Data, size_t Count) { Writer.Write(Data, Count); });
    Writer.EndFile();
}

void TInstaller::FinishWrites(TFileWriter& Writer)
{
    std::exception_ptr Error;
    for (const std::string& Path : Writer.Flush(Error))
        AddLogItem(lkFile, Path);
    if (Error)
        std::rethrow_exception(Error);
}

std::unique_ptr<TMemoryStream> TInstaller::LoadFile(const std::string& FileName)
{
    const std::unique_ptr<TStream> Stream = OpenSetupData();
    TEntryHeader File;
    if (!FindRootEntry(*Stream, EntriesStart, FDataEnd, FileName, false, File))
        return nullptr;
    return std::make_unique<TMemoryStream>(InflateEntryToMemory(*Stream, File));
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
