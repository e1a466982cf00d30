#include "Installer.h"

#include "ProgramMarks.h"
#include "SetupDataReader.h"
#include "SetupDataWalk.h"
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
#include <exception>
#include <vector>

using namespace SetupData;

namespace {

void AddLogLine(TLogLines& Lines, TLogKind Kind, const std::string& Text)
{
    Lines.push_back(LogLine(Kind, Text));
}

// Creates Path and the folders above it that are missing, logging each one it
// made (or Path itself as existing, or as a whole tree) to Lines.
bool MakeFolder(const std::string& Path, bool WholeTree, TLogLines& Lines)
{
    if (Path.empty())
        return false;
    if (!WholeTree && DirectoryExists(Path)) {
        AddLogLine(Lines, lkExistingFolder, Path);
        return true;
    }
    // The parent is always shorter, so a path on a missing drive ("Q:\X\")
    // ends the recursion at "Q:" instead of asking for it forever.
    const std::string Parent = ExtractFilePath(RemoveBackslash(Path));
    if (Parent.size() < Path.size())
        MakeFolder(Parent, false, Lines);
    CreateDirectoryA(Path.c_str(), nullptr);
    if (!DirectoryExists(Path))
        return false;
    AddLogLine(Lines, WholeTree ? lkTree : lkFolder, Path);
    return true;
}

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
// next file overlaps with the system taking the last one: under Wine the two
// cost about the same. The inflating thread makes the folders; this one
// creates, writes, dates and commits the files, except that the inflating
// thread creates them itself while this one lags behind (small files), which
// keeps the two busy alike. The bytes are inflated straight into a ring of
// fixed blocks guarded by two semaphores (Windows XP has no condition
// variables); a block carries the pieces of as many files as fit, so that
// small files cost no hand-over each. Log lines and files are taken in the
// order given, so the log keeps the order of the setup data; after the first
// error the thread skips every file (still logging the folders made), and
// Flush hands that error over.
class TFileWriter : public TInflateTarget {
public:
    // Installer is told the count of each run of bytes inflated.
    explicit TFileWriter(TInstaller& Installer)
        : FInstaller(Installer),
          FFree(Checked(CreateSemaphoreA(nullptr, BlockCount, BlockCount, nullptr))),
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

    // Lines for the log, in their place among the files.
    void AddLogLines(const TLogLines& Lines)
    {
        for (const std::string& Line : Lines)
            Held().Pieces.push_back({TPiece::LogLine, Line, 0, 0, 0, nullptr});
    }

    // Whether the thread lags behind by several files: then the caller had
    // better create the next file itself.
    bool Behind() const { return FBacklog > 4; }
    // Whether the thread has met an error: nothing more will be written.
    bool Failed() const { return FFailed != 0; }

    // File: Path already created, or null for the thread to create it.
    void BeginFile(std::unique_ptr<TReplacingFile> File, const std::string& Path, int32_t Date)
    {
        InterlockedIncrement(&FBacklog);
        TBlock& B = Held();
        B.Pieces.push_back({TPiece::Part, Path, Date, B.Count, 0, std::move(File)});
        FInFile = true;
    }

    // The file's bytes are inflated straight into the blocks.
    uint8_t* Space(size_t& Count) override
    {
        if (FBlocks[FProduce].Count == BlockSize) {
            Submit();
            Acquire().Pieces.push_back({TPiece::Part, std::string(), 0, 0, 0, nullptr});
        }
        TBlock& B = FBlocks[FProduce];
        Count = std::min(Count, BlockSize - B.Count);
        return B.Data.get() + B.Count;
    }

    void Fill(size_t Count) override
    {
        TBlock& B = FBlocks[FProduce];
        B.Count += Count;
        B.Pieces.back().Count += Count;
        FInstaller.AddBytesDone(static_cast<int64_t>(Count));
    }

    void EndFile()
    {
        FBlocks[FProduce].Pieces.back().Kind = TPiece::Last;
        FInFile = false;
        if (FBlocks[FProduce].Count == BlockSize)
            Submit();
    }

    // Waits until the thread has done everything given to it. Returns the log
    // lines of what it took since the last call, in order, and the first error.
    TLogLines Flush(std::exception_ptr& Error)
    {
        SubmitHeld();
        for (int I = 0; I < BlockCount; ++I)
            WaitForSingleObject(FFree.Get(), INFINITE);
        ReleaseSemaphore(FFree.Get(), BlockCount, nullptr);
        TLock Lock(FSection);
        Error = FError;
        return std::move(FLogLines);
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

    // A log line, or a file's bytes within one block.
    struct TPiece {
        enum {
            LogLine,    // Text is the line
            Part,
            Last,       // the file is complete: date and commit it
            Abandoned,  // the file ends unfinished: discard it
        } Kind;
        std::string Text;  // a file's path where it starts
        int32_t Date;
        size_t Offset, Count;
        std::unique_ptr<TReplacingFile> File;  // where the file starts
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
        B.Pieces.clear();  // discards files skipped after an error
        B.Stop = false;
        FHolding = true;
        return B;
    }

    TBlock& Held() { return FHolding ? FBlocks[FProduce] : Acquire(); }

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
            FBlocks[FProduce].Pieces.back().Kind = TPiece::Abandoned;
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
            TBlock& B = FBlocks[Consume];
            if (B.Stop)
                return;
            for (TPiece& Piece : B.Pieces) {
                // A folder made is logged even after an error, for removal.
                if (Piece.Kind == TPiece::LogLine) {
                    TLock Lock(FSection);
                    FLogLines.push_back(Piece.Text);
                    continue;
                }
                if (Failed)
                    continue;
                try {
                    if (!Piece.Text.empty()) {
                        Path = Piece.Text;
                        File = Piece.File ? std::move(Piece.File) : std::make_unique<TReplacingFile>(Path);
                    }
                    File->Stream().WriteBuffer(B.Data.get() + Piece.Offset, Piece.Count);
                    if (Piece.Kind == TPiece::Last) {
                        SetFileDate(File->Stream(), Piece.Date);
                        File->Commit();
                        File.reset();
                        InterlockedDecrement(&FBacklog);
                        TLock Lock(FSection);
                        AddLogLine(FLogLines, lkFile, Path);
                    } else if (Piece.Kind == TPiece::Abandoned) {
                        File.reset();
                        InterlockedDecrement(&FBacklog);
                    }
                } catch (...) {
                    File.reset();
                    Failed = true;
                    InterlockedExchange(&FFailed, 1);
                    TLock Lock(FSection);
                    FError = std::current_exception();
                }
            }
            ReleaseSemaphore(FFree.Get(), 1, nullptr);
        }
    }

    TInstaller& FInstaller;
    TKernelHandle FFree, FFilled;
    TBlock FBlocks[BlockCount];
    int FProduce = 0;
    bool FHolding = false, FInFile = false;
    volatile LONG FBacklog = 0;  // files begun and not yet done with
    volatile LONG FFailed = 0;
    TCriticalSection FSection;
    TLogLines FLogLines;
    std::exception_ptr FError;
    TKernelHandle FThread;  // last: the rest is ready before the thread starts
};

// Extracts the entries of one folder below Dest: the inflating thread makes
// the folders, the writer's thread writes the files.
class TExtraction final : public TEntryVisitor {
public:
    TExtraction(TInstaller& Installer, const std::string& Dest, int32_t Date, const TExtractOptions& Options)
        : FInstaller(Installer), FDest(Dest), FDate(Date), FOptions(Options), FWriter(Installer)
    {
        MakeFolderOf(Dest);
    }

    bool Folder(const TWalkEntry& Entry) override
    {
        MakeFolderOf(FDest + Entry.Folder + EntryName(Entry.Header) + "\\");
        return true;
    }

    void File(TStream& Stream, const TWalkEntry& Entry) override
    {
        const std::string Path = FDest + Entry.Folder + EntryName(Entry.Header);
        std::string Target = Path;
        const bool Renames = FOptions.RenameFile != nullptr;
        if (Renames)
            FOptions.RenameFile(Target);
        // A renamed file may meet one still on its way to the disk.
        if (Renames && (!FOptions.Overwrite || Target != Path))
            FInstaller.FinishWrites(FWriter);
        if (Target.empty() || (!FOptions.Overwrite && FileExists(Target))) {
            FInstaller.AddBytesDone(Entry.Header.Size);
            return;
        }
        // After a write error the rest would only be inflated to be dropped.
        if (FWriter.Failed())
            FInstaller.FinishWrites(FWriter);
        FWriter.BeginFile(FWriter.Behind() ? std::make_unique<TReplacingFile>(Target) : nullptr, Target, FDate);
        FInflater.Inflate(Stream, Entry.Header.DataLength, Entry.Header.Size, FWriter);
        FWriter.EndFile();
    }

    // Waits for the writer, logs the files it committed, then raises its error.
    void Finish() { FInstaller.FinishWrites(FWriter); }

private:
    void MakeFolderOf(const std::string& Path)
    {
        TLogLines Lines;
        MakeFolder(Path, false, Lines);
        FWriter.AddLogLines(Lines);
    }

    TInstaller& FInstaller;
    const std::string FDest;
    int32_t FDate;
    const TExtractOptions& FOptions;
    TEntryInflater FInflater;
    TFileWriter FWriter;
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
    return ProgramMarks::OpenData(ProgramFileName(), ExeFolder() + "Setup.dat");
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

void TInstaller::ExtractFolder(const std::string& FolderName, const std::string& DestFolder,
                               int32_t Date, const TExtractOptions& Options)
{
    const std::unique_ptr<TStream> Stream = OpenSetupData();
    TEntryHeader Folder;
    if (!FindRootEntry(*Stream, EntriesStart, FDataEnd, FolderName, true, Folder))
        return;
    TExtraction Extraction(*this, AddBackslash(DestFolder), Date == 0 ? FileDate : Date, Options);
    try {
        WalkEntries(*Stream, Stream->Position() + Folder.DataLength, Extraction, 1);
    } catch (...) {
        // A write error came first: it is the one to report.
        Extraction.Finish();
        throw;
    }
    Extraction.Finish();
}

int64_t TInstaller::FolderSize(const std::string& FolderName)
{
    const std::unique_ptr<TStream> Stream = OpenSetupData();
    TEntryHeader Folder;
    if (!FindRootEntry(*Stream, EntriesStart, FDataEnd, FolderName, true, Folder))
        return 0;
    TFileCounter Counter;
    WalkEntries(*Stream, Stream->Position() + Folder.DataLength, Counter, 1);
    return Counter.Bytes;
}

std::vector<std::string> TInstaller::FolderPaths(const std::string& FolderName)
{
    const std::unique_ptr<TStream> Stream = OpenSetupData();
    TEntryHeader Folder;
    if (!FindRootEntry(*Stream, EntriesStart, FDataEnd, FolderName, true, Folder))
        return {};
    TPathLister Lister;
    WalkEntries(*Stream, Stream->Position() + Folder.DataLength, Lister, 1);
    return std::move(Lister.Paths);
}

void TInstaller::FinishWrites(TFileWriter& Writer)
{
    std::exception_ptr Error;
    const TLogLines Lines = Writer.Flush(Error);
    Log.insert(Log.end(), Lines.begin(), Lines.end());
    if (Error)
        std::rethrow_exception(Error);
}

void TInstaller::AddBytesDone(int64_t Count)
{
    BytesDone += Count;
    if (OnProgress)
        OnProgress->BytesDone(BytesDone);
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
    AddLogLine(Log, Kind, Text);
}

bool TInstaller::CreateFolder(const std::string& Path, bool WholeTree)
{
    return MakeFolder(Path, WholeTree, Log);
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
    if (CreateShellLink(LinkFile, Target))
        AddLogItem(lkFile, LinkFile);
}
