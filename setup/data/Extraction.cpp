#include "Extraction.h"

#include "SetupDataReader.h"
#include "SetupDataWalk.h"
#include "common/Exceptions.h"
#include "common/FileSystem.h"
#include "common/KernelHandle.h"
#include "common/PathUtils.h"
#include "common/ReplacingFile.h"
#include "common/Stream.h"

#include <algorithm>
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
    // Progress, if any, is told the count of each run of bytes inflated.
    // Keep: replaced files are set aside and listed by Flush.
    TFileWriter(IExtractProgress* Progress, bool Keep)
        : FProgress(Progress), FKeep(Keep),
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
        if (FProgress)
            FProgress->BytesDone(static_cast<int64_t>(Count));
    }

    void EndFile()
    {
        FBlocks[FProduce].Pieces.back().Kind = TPiece::Last;
        FInFile = false;
        if (FBlocks[FProduce].Count == BlockSize)
            Submit();
    }

    // Waits until the thread has done everything given to it. Returns the log
    // lines of what it took since the last call, in order, the files it set
    // aside, and the first error.
    TLogLines Flush(std::vector<TKeptFile>& Kept, std::exception_ptr& Error)
    {
        SubmitHeld();
        for (int I = 0; I < BlockCount; ++I)
            WaitForSingleObject(FFree.Get(), INFINITE);
        ReleaseSemaphore(FFree.Get(), BlockCount, nullptr);
        TLock Lock(FSection);
        Error = FError;
        Kept.insert(Kept.end(), FKept.begin(), FKept.end());
        FKept.clear();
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
                        File = Piece.File ? std::move(Piece.File) : std::make_unique<TReplacingFile>(Path, FKeep);
                    }
                    File->Stream().WriteBuffer(B.Data.get() + Piece.Offset, Piece.Count);
                    if (Piece.Kind == TPiece::Last) {
                        SetFileDate(File->Stream(), Piece.Date);
                        std::string Aside = File->Commit();
                        File.reset();
                        InterlockedDecrement(&FBacklog);
                        TLock Lock(FSection);
                        FLogLines.push_back(LogLine(lkFile, Path));
                        if (!Aside.empty())
                            FKept.push_back({Path, std::move(Aside)});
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

    IExtractProgress* const FProgress;
    const bool FKeep;
    TKernelHandle FFree, FFilled;
    TBlock FBlocks[BlockCount];
    int FProduce = 0;
    bool FHolding = false, FInFile = false;
    volatile LONG FBacklog = 0;  // files begun and not yet done with
    volatile LONG FFailed = 0;
    TCriticalSection FSection;
    TLogLines FLogLines;
    std::vector<TKeptFile> FKept;
    std::exception_ptr FError;
    TKernelHandle FThread;  // last: the rest is ready before the thread starts
};

// Extracts the entries of one folder below Dest: the inflating thread makes
// the folders, the writer's thread writes the files.
class TExtraction final : public TEntryVisitor {
public:
    TExtraction(const std::string& Dest, int32_t Date, const TExtractOptions& Options, TInstallLog& Log,
                IExtractProgress* Progress)
        : FDest(Dest), FDate(Date), FOptions(Options), FLog(Log), FProgress(Progress),
          FWriter(Progress, Options.KeepReplaced != nullptr)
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
            Finish();
        if (Target.empty() || (!FOptions.Overwrite && FileExists(Target))) {
            if (FProgress)
                FProgress->BytesDone(Entry.Header.Size);
            return;
        }
        // After a write error the rest would only be inflated to be dropped.
        if (FWriter.Failed())
            Finish();
        FWriter.BeginFile(
            FWriter.Behind() ? std::make_unique<TReplacingFile>(Target, FOptions.KeepReplaced != nullptr) : nullptr,
            Target, FDate);
        FInflater.Inflate(Stream, Entry.Header.DataLength, Entry.Header.Size, FWriter);
        FWriter.EndFile();
    }

    // Waits for the writer, logs the files it committed, then raises its error.
    void Finish()
    {
        std::exception_ptr Error;
        std::vector<TKeptFile> Kept;
        FLog.Append(FWriter.Flush(Kept, Error));
        if (FOptions.KeepReplaced)
            FOptions.KeepReplaced->insert(FOptions.KeepReplaced->end(), Kept.begin(), Kept.end());
        if (Error)
            std::rethrow_exception(Error);
    }

private:
    void MakeFolderOf(const std::string& Path)
    {
        TInstallLog Made;
        CreateFolder(Path, false, Made);
        FWriter.AddLogLines(Made.Lines());
    }

    const std::string FDest;
    int32_t FDate;
    const TExtractOptions& FOptions;
    TInstallLog& FLog;
    IExtractProgress* const FProgress;
    TEntryInflater FInflater;
    TFileWriter FWriter;
};

}  // namespace

bool CreateFolder(const std::string& Path, bool WholeTree, TInstallLog& Log)
{
    if (Path.empty())
        return false;
    if (!WholeTree && DirectoryExists(Path)) {
        Log.Add(lkExistingFolder, Path);
        return true;
    }
    // The parent is always shorter, so a path on a missing drive ("Q:\X\")
    // ends the recursion at "Q:" instead of asking for it forever.
    const std::string Parent = ExtractFilePath(RemoveBackslash(Path));
    if (Parent.size() < Path.size())
        CreateFolder(Parent, false, Log);
    CreateDirectoryA(Path.c_str(), nullptr);
    if (!DirectoryExists(Path))
        return false;
    Log.Add(WholeTree ? lkTree : lkFolder, Path);
    return true;
}

void ExtractFolder(const TSetupData& Data, const std::string& FolderName, const std::string& DestFolder,
                   int32_t FileDate, TInstallLog& Log, const TExtractOptions& Options, IExtractProgress* Progress)
{
    int64_t End;
    const std::unique_ptr<TStream> Stream = Data.OpenFolder(FolderName, End);
    if (!Stream)
        return;
    TExtraction Extraction(AddBackslash(DestFolder), FileDate == 0 ? Data.FileDate() : FileDate, Options, Log,
                           Progress);
    try {
        WalkEntries(*Stream, End, Extraction, 1);
    } catch (...) {
        // A write error came first: it is the one to report.
        Extraction.Finish();
        throw;
    }
    Extraction.Finish();
}
