/*
 * Turns a product folder into the installer's setup data. ScanProductFolder builds a sorted tree
 * of entries, refuses what Windows or the format cannot hold, and converts the root's text files
 * in memory. WriteSetupData flattens the tree's files into a list, lets worker threads compress
 * them ahead, and writes headers and streams in tree order from the calling thread. File list and
 * writer must visit the tree in the same order, since they are matched by position alone. Lengths
 * and checksum are filled in afterwards, so the output must be seekable and readable.
 */
#include "Packer.h"

#include "Cp1252.h"
#include "HostSystem.h"
#include "TextEncoding.h"
#include "common/DateUtils.h"
#include "common/PathUtils.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "data/SetupDataFormat.h"
#include "data/SetupDataReader.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

using namespace SetupData;

namespace {

// What a name breaks of Windows' rules for file names; null when none.
const char* BrokenNameRule(const std::string& Name)
{
    // The name is already in Windows-1252, one byte per character. WriteLevel copies names into
    // the fixed header field without a check of its own and relies on this one.
    switch (EntryNameFault(Name.data(), Name.size())) {
    case TNameFault::None:
        return nullptr;
    case TNameFault::Length:
        return "it is longer than 63 bytes";
    case TNameFault::DotName:
        return "\".\" and \"..\" name folders themselves";
    case TNameFault::Character:
        return "it holds a control character or one of \\ / : * ? \" < > |";
    case TNameFault::TrailingDotOrBlank:
        return "it ends in a dot or blank, which Windows drops";
    case TNameFault::DeviceName:
        return "it is a device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, also with an extension)";
    }
    return nullptr;
}

// Fills Folder.Children depth first. The product folder itself is depth 0, so MaxFolderDepth
// levels of subfolders are accepted below it.
void ScanFolder(TSourceEntry& Folder, int Depth)
{
    if (Depth > MaxFolderDepth)
        throw EPackError(Folder.SourcePath + ": folders are nested too deeply");
    std::vector<HostSystem::TFolderEntry> Listed;
    if (!HostSystem::ListFolder(Folder.SourcePath, Listed))
        throw EPackError(Folder.SourcePath + ": " + SystemErrorMessage(LastSystemError()));
    for (const HostSystem::TFolderEntry& Item : Listed) {
        TSourceEntry Entry;
        Entry.SourcePath = HostSystem::JoinPath(Folder.SourcePath, Item.Name);
        // Links are refused: a stray one would pack whatever it points at
        // into a public installer.
        if (Item.Kind == HostSystem::TEntryKind::Link)
            throw EPackError(Entry.SourcePath + ": a symbolic link; put the file or folder itself there");
        if (!HostSystem::NameToCp1252(Item.Name, Entry.Name))
            throw EPackError(Entry.SourcePath +
                             ": the name cannot be written in the Windows-1252 code page");
        if (const char* Rule = BrokenNameRule(Entry.Name))
            throw EPackError(Entry.SourcePath + ": Windows refuses the name: " + Rule);
        Entry.ModifiedTime = Item.ModifiedTime;
        if (Item.Kind == HostSystem::TEntryKind::Folder) {
            Entry.IsFolder = true;
            ScanFolder(Entry, Depth + 1);
        } else if (Item.Kind == HostSystem::TEntryKind::File) {
            // The entry header stores sizes in 32 signed bits, so 2147483647 bytes is the most a
            // file may have.
            if (Item.Size > INT32_MAX)
                throw EPackError(Entry.SourcePath + ": the file is larger than 2 GiB - 1 byte");
            Entry.Size = Item.Size;
        } else {
            throw EPackError(Entry.SourcePath + ": neither a file nor a folder");
        }
        Folder.Children.push_back(std::move(Entry));
    }
    // The order a system lists files in varies, so sorting makes the output independent of it. The
    // exact name breaks ties between names that differ only in case.
    std::sort(Folder.Children.begin(), Folder.Children.end(),
              [](const TSourceEntry& A, const TSourceEntry& B) {
                  const std::string LA = LowerCaseAscii(A.Name), LB = LowerCaseAscii(B.Name);
                  return LA != LB ? LA < LB : A.Name < B.Name;
              });
    // After the sort such names are neighbours, so comparing each with the one before finds them:
    // "Bass.ini" and "bass.ini" stand side by side.
    for (size_t I = 1; I < Folder.Children.size(); ++I)
        if (SameTextAscii(Folder.Children[I - 1].Name, Folder.Children[I].Name))
            throw EPackError(Folder.Children[I].SourcePath + ": the name differs from \"" +
                             Folder.Children[I - 1].Name +
                             "\" only in letter case, which Windows does not tell apart");
}

// Editors save UTF-8 or UTF-16; the installer reads its texts as Windows-1252.
void ConvertTexts(TSourceEntry& Root)
{
    // Only the root's own children are looked at; a Setup.ini in a subfolder is packed as it is.
    for (TSourceEntry& Entry : Root.Children) {
        if (Entry.IsFolder || !(SameTextAscii(Entry.Name, "Setup.ini") || SameTextAscii(Entry.Name, "Setup.lic") ||
                                SameTextAscii(Entry.Name, "BundleInfo.ini")))
            continue;
        const std::string Bytes = ReadBytes(Entry);
        std::string Text = ToCp1252Text(Bytes, Entry.SourcePath);
        if (Text != Bytes) {
            // Size must follow the converted text, because the header, the progress and the
            // pipeline's budget use it. An "é" saved as UTF-8 takes two bytes and becomes one, so
            // the size drops by one.
            Entry.Size = static_cast<int64_t>(Text.size());
            Entry.Converted = std::move(Text);
        }
    }
}

// Lists files in the order in which TTreeWriter::WriteLevel meets them; a change to one walk needs
// the same change in the other. The pointers lead into the tree, which must not be altered while
// they are in use.
void CollectFiles(const TSourceEntry& Folder, std::vector<const TSourceEntry*>& Files)
{
    for (const TSourceEntry& Child : Folder.Children) {
        if (Child.IsFolder)
            CollectFiles(Child, Files);
        else
            Files.push_back(&Child);
    }
}

// One file's zlib stream: kept in memory while small, spilled to a temporary
// file beyond that, so that memory stays bounded for large inputs.
class TCompressed {
public:
    static constexpr size_t SpillThreshold = 4u << 20;

    void Append(const uint8_t* Data, size_t Count)
    {
        // Exactly 4194304 bytes still stay in memory; one more moves what is held to the file, and
        // later pieces go straight there.
        if (!FSpill && FMemory.size() + Count > SpillThreshold) {
            FSpill.reset(std::tmpfile());
            if (!FSpill)
                throw EPackError("Cannot create a temporary file: " +
                                 SystemErrorMessage(LastSystemError()));
            WriteSpill(FMemory.data(), FMemory.size());
            FMemory.clear();
            // clear alone keeps the memory allocated, and freeing it is the purpose of the spill.
            FMemory.shrink_to_fit();
        }
        if (FSpill)
            WriteSpill(Data, Count);
        else
            FMemory.insert(FMemory.end(), Data, Data + Count);
        FLength += static_cast<int64_t>(Count);
    }

    int64_t Length() const { return FLength; }

    void CopyTo(TStream& Out)
    {
        if (!FSpill) {
            Out.WriteBuffer(FMemory.data(), FMemory.size());
            return;
        }
        // The position stands at the end after writing, and C requires a reposition before a
        // stream just written may be read.
        std::rewind(FSpill.get());
        std::vector<uint8_t> Buffer(1u << 20);
        size_t Got;
        while ((Got = std::fread(Buffer.data(), 1, Buffer.size(), FSpill.get())) > 0)
            Out.WriteBuffer(Buffer.data(), Got);
        if (std::ferror(FSpill.get()))
            throw EPackError("Cannot read back a temporary file");
    }

private:
    void WriteSpill(const uint8_t* Data, size_t Count)
    {
        // Count is 0 when the first piece alone passes the threshold, as nothing was held in
        // memory before it.
        if (Count && std::fwrite(Data, 1, Count, FSpill.get()) != Count)
            throw EPackError("Cannot write a temporary file: " +
                             SystemErrorMessage(LastSystemError()));
    }

    struct TFileCloser {
        void operator()(std::FILE* F) const { std::fclose(F); }
    };
    // Either the memory or the temporary file holds the stream, never both. The unique_ptr makes
    // the class movable but not copyable, and tmpfile's file vanishes when it is closed.
    std::vector<uint8_t> FMemory;
    std::unique_ptr<std::FILE, TFileCloser> FSpill;
    int64_t FLength = 0;
};

// Files up to this size are read whole and compressed by libdeflate; larger
// ones are streamed through zlib, so that a thread never holds more than about
// twice this plus the compressor's state.
constexpr int64_t WholeFileLimit = 64 << 20;
// libdeflate's level 10 is its first near-optimal parser: 1.4 % smaller than
// zlib's level 9 here (3 % on binaries) and faster; 11 and 12 gain 0.05 % more
// at two to three times its time.
constexpr int WholeFileLevel = 10;

struct TCompressorFree {
    void operator()(libdeflate_compressor* C) const { libdeflate_free_compressor(C); }
};
// One compressor per thread: its state is a few MB, too much to set up per
// preset. Owned by the thread's function, not thread_local: with MinGW's
// threads a thread_local's destructor now and then hangs the thread's exit,
// and join() with it (mksetup.exe under Wine).
using TCompressor = std::unique_ptr<libdeflate_compressor, TCompressorFree>;

void StreamCompressFile(const TSourceEntry& File, TCompressed& Result)
{
    z_stream Z{};
    if (deflateInit2(&Z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EPackError("Cannot initialise the compressor");
    // Declared only after deflateInit2 has succeeded, so that zlib's state is freed on a throw as
    // well as at the end.
    std::unique_ptr<z_stream, int (*)(z_stream*)> Guard(&Z, deflateEnd);

    TFileStream Input(File.SourcePath, FileMode::OpenRead);
    std::vector<uint8_t> In(256 * 1024), Out(256 * 1024);
    int64_t Read = 0;
    int Flush;
    do {
        const size_t Got = Input.Read(In.data(), In.size());
        Read += static_cast<int64_t>(Got);
        // A read that does not fill the buffer is taken as the end of the file. A file of exactly
        // 512 KiB gives two full reads and then one of 0 bytes, which finishes the stream.
        Flush = Got < In.size() ? Z_FINISH : Z_NO_FLUSH;
        Z.next_in = In.data();
        Z.avail_in = static_cast<uInt>(Got);
        // A full output buffer may mean that deflate holds more, so it is called again until it
        // leaves room.
        do {
            Z.next_out = Out.data();
            Z.avail_out = static_cast<uInt>(Out.size());
            deflate(&Z, Flush);
            Result.Append(Out.data(), Out.size() - Z.avail_out);
        } while (Z.avail_out == 0);
    } while (Flush != Z_FINISH);
    // Also catches a short read in the middle of the file, which would have ended the stream too
    // soon.
    if (Read != File.Size)
        throw EPackError(File.SourcePath + ": the file changed while it was packed");
}

void WholeCompressFile(const TSourceEntry& File, TCompressor& Compressor, TCompressed& Result)
{
    // Made at the thread's first file of this kind and reused after that; a thread that meets only
    // streamed files never makes one.
    if (!Compressor)
        Compressor.reset(libdeflate_alloc_compressor(WholeFileLevel));
    if (!Compressor)
        throw EPackError("Cannot initialise the compressor");

    std::vector<uint8_t> In;
    size_t Read = 0;
    if (File.Converted) {
        In.assign(File.Converted->begin(), File.Converted->end());
        Read = In.size();
    } else {
        // One byte more than the file shows a file that grew since the scan.
        In.resize(static_cast<size_t>(File.Size) + 1);
        TFileStream Input(File.SourcePath, FileMode::OpenRead);
        size_t Got;
        // Loops because one read may return less than was asked for. A file scanned at 100 bytes
        // gets a buffer of 101: if it has grown, Read reaches 101, and if it has shrunk, Read
        // stays below 100. Both are refused.
        while (Read < In.size() && (Got = Input.Read(In.data() + Read, In.size() - Read)) > 0)
            Read += Got;
        if (Read != static_cast<size_t>(File.Size))
            throw EPackError(File.SourcePath + ": the file changed while it was packed");
    }
    std::vector<uint8_t> Out(libdeflate_zlib_compress_bound(Compressor.get(), Read));
    const size_t Length = libdeflate_zlib_compress(Compressor.get(), In.data(), Read, Out.data(), Out.size());
    // Even an empty file gives a stream with header and checksum, so a length of 0 can only mean
    // failure.
    if (Length == 0)
        throw EPackError(File.SourcePath + ": cannot compress");
    Result.Append(Out.data(), Length);
}

// Compresses one file at maximum compression (stream header 0x78 0xDA).
void CompressFile(const TSourceEntry& File, TCompressor& Compressor, TCompressed& Result)
{
    // A converted text must go this way whatever its size, because the streaming path reads the
    // file on disk and would pack the unconverted bytes.
    if (File.Converted || File.Size <= WholeFileLimit)
        WholeCompressFile(File, Compressor, Result);
    else
        StreamCompressFile(File, Result);
    // Data that does not compress can come out larger than it went in, so the size limit on the
    // source is not enough for the 32-bit DataLength.
    if (Result.Length() > INT32_MAX)
        throw EPackError(File.SourcePath + ": the compressed file is larger than 2 GiB");
}

// The result of one file. A worker fills it under the mutex and sets Done last; from then until
// Release only the writer uses it.
struct TSlot {
    TCompressed Data;
    std::exception_ptr Error;
    bool Done = false;
};

// Compresses files on worker threads ahead of the writer and hands them to
// the writer in order. What waits for the writer is held in memory up to the
// spill threshold per file, so the threads run ahead by a budget of such
// bytes, not by a count of files: while one thread packs a large binary, the
// others go on through thousands of small presets.
class TCompressionPipeline {
public:
    TCompressionPipeline(const std::vector<const TSourceEntry*>& Files, unsigned Threads)
        : FFiles(Files), FSlots(Files.size())
    {
        // Set before the first thread starts, since the workers read it. Four threads get
        // 134217728 bytes, enough for 32 files at the full 4 MiB; a thread count of 0 counts as
        // one.
        FBudget = std::max(1u, Threads) * AheadBytesPerThread;
        for (unsigned I = 0; I < std::max(1u, Threads); ++I)
            FWorkers.emplace_back([this] { Work(); });
    }

    ~TCompressionPipeline()
    {
        {
            std::lock_guard<std::mutex> Lock(FMutex);
            // Set under the mutex, so that a worker between testing its condition and going to
            // sleep cannot miss the wake-up. A worker busy with a file finishes that file before
            // join returns, which also holds when the writer leaves by an exception.
            FStop = true;
        }
        FChanged.notify_all();
        for (std::thread& T : FWorkers)
            T.join();
    }

    // Waits for file Index, which must be taken in order, and returns it.
    TSlot& Take(size_t Index)
    {
        std::unique_lock<std::mutex> Lock(FMutex);
        FChanged.wait(Lock, [&] { return FSlots[Index].Done; });
        // The worker's exception is raised again on the writer's thread. As files are taken in
        // order, the first faulty file in tree order is reported, whichever thread failed first.
        if (FSlots[Index].Error)
            std::rethrow_exception(FSlots[Index].Error);
        // The writer may use the slot without the lock: no worker touches it after Done, and
        // FSlots never changes its size.
        return FSlots[Index];
    }

    void Release(size_t Index)
    {
        {
            std::lock_guard<std::mutex> Lock(FMutex);
            // Frees the memory or the temporary file, so the reference from Take must not be read
            // for data after this. The budget gets back the same HeldBytes that Work charged, not
            // the real compressed length, so the sum returns to 0.
            FSlots[Index].Data = TCompressed();
            FReleased = Index + 1;
            FAheadBytes -= HeldBytes(Index);
        }
        FChanged.notify_all();
    }

private:
    void Work()
    {
        TCompressor Compressor;
        for (;;) {
            size_t Index;
            {
                std::unique_lock<std::mutex> Lock(FMutex);
                FChanged.wait(Lock, [&] {
                    // The bounds test stands before HeldBytes(FNext), which would otherwise index
                    // past the list. FNext == FReleased lets the file the writer needs next start
                    // whatever the budget says, so the writer cannot wait for a file that no
                    // worker may begin.
                    return FStop || FNext >= FFiles.size() || FNext == FReleased ||
                           FAheadBytes + HeldBytes(FNext) <= FBudget;
                });
                if (FStop || FNext >= FFiles.size())
                    return;
                // Claimed under the lock, so that each file goes to one thread and files start in
                // list order.
                Index = FNext++;
                FAheadBytes += HeldBytes(Index);
            }
            TCompressed Data;
            std::exception_ptr Error;
            try {
                // Runs without the lock; this is where the threads work side by side.
                CompressFile(*FFiles[Index], Compressor, Data);
            } catch (...) {
                // An exception that left the thread's function would end the process. The slot is
                // marked Done after a failure too, or Take would wait for it forever.
                Error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> Lock(FMutex);
                FSlots[Index].Data = std::move(Data);
                FSlots[Index].Error = Error;
                FSlots[Index].Done = true;
            }
            FChanged.notify_all();
        }
    }

    const std::vector<const TSourceEntry*>& FFiles;
    std::vector<TSlot> FSlots;
    std::vector<std::thread> FWorkers;
    std::mutex FMutex;
    std::condition_variable FChanged;
    static constexpr int64_t AheadBytesPerThread = 32 << 20;

    // The memory a file's stream may take while it waits: larger ones spill.
    int64_t HeldBytes(size_t Index) const
    {
        // A 1 KiB file counts as 2048 bytes, a 100 MiB file as 4194304. The added 1024 makes even
        // empty files use up budget, so the threads cannot run ahead without limit.
        return std::min<int64_t>(FFiles[Index]->Size + 1024, TCompressed::SpillThreshold);
    }

    size_t FNext = 0, FReleased = 0;
    int64_t FAheadBytes = 0, FBudget;
    bool FStop = false;
};

uint32_t DosTimeOf(int64_t Seconds, bool Utc)
{
    std::tm Parts;
    // 0 stands for a time that cannot be expressed; WriteLevel replaces it with the build date.
    if (!HostSystem::CalendarTime(Seconds, Utc, Parts))
        return 0;
    // tm counts years from 1900 and months from 0. A leap second, 60, is lowered to 59.
    TDateParts P{Parts.tm_year + 1900, Parts.tm_mon + 1, Parts.tm_mday, Parts.tm_hour,
                 Parts.tm_min, std::min(Parts.tm_sec, 59), 0};
    return static_cast<uint32_t>(DateTimeToDosDateTime(EncodeDateTime(P)));
}

class TTreeWriter {
public:
    TTreeWriter(TStream& Out, const TPackOptions& Options, TCompressionPipeline& Pipeline,
                int64_t Total)
        : FOut(Out), FOptions(Options), FPipeline(Pipeline), FTotal(Total)
    {
        // Files newer than the build date are stamped with it, so that a
        // fresh checkout packs to the same bytes.
        const TDateParts P = DecodeDateTime(Options.Date);
        FMaxFileTime = DateTimeToDosDateTime(EncodeDateTime(P));
    }

    // Writes one folder's entries, each a header followed by its data, then an end header. A
    // subfolder's data is its own level, written by recursion, so FIndex and the totals run on
    // through the whole tree.
    void WriteLevel(const TSourceEntry& Folder)
    {
        for (const TSourceEntry& Entry : Folder.Children) {
            // Zeroed, so that the unused bytes of the name field are the same in each run.
            TEntryHeader Header{};
            Header.NameLength = static_cast<uint8_t>(Entry.Name.size());
            std::memcpy(Header.Name, Entry.Name.data(), Entry.Name.size());
            const int64_t HeaderPos = FOut.Position();
            if (Entry.IsFolder) {
                Header.Size = FolderMark;
                FOut.WriteBuffer(&Header, sizeof Header);
                WriteLevel(Entry);
                // The length is known only after the contents are written. An empty folder gets
                // EntryHeaderSize, the size of its end header alone.
                PatchDataLength(HeaderPos, FOut.Position() - HeaderPos - EntryHeaderSize,
                                Entry.SourcePath);
            } else {
                const uint32_t FileTime = DosTimeOf(Entry.ModifiedTime, FOptions.UtcTimes);
                // DOS times keep the year in their top bits, so they compare as plain numbers, but
                // unsigned: from 2044 on the highest bit is set. An FMaxFileTime of 0 turns the
                // cap off.
                Header.FileTime = FMaxFileTime && (FileTime == 0 || FileTime > uint32_t(FMaxFileTime))
                                      ? uint32_t(FMaxFileTime) : FileTime;
                Header.Size = static_cast<int32_t>(Entry.Size);
                // Waits for the compressed stream, because its length goes into the header in
                // front of it.
                TSlot& Slot = FPipeline.Take(FIndex);
                Header.DataLength = static_cast<int32_t>(Slot.Data.Length());
                FOut.WriteBuffer(&Header, sizeof Header);
                Slot.Data.CopyTo(FOut);
                // Only after CopyTo, since this discards the data; it also gives the waiting
                // workers new budget.
                FPipeline.Release(FIndex++);
                ++FFileCount;
                FDone += Entry.Size;
                if (FOptions.Progress)
                    FOptions.Progress(FDone, FTotal);
            }
        }
        // An empty name together with FolderMark tells the end of a level from a subfolder.
        TEntryHeader End{};
        End.Size = FolderMark;
        FOut.WriteBuffer(&End, sizeof End);
    }

    int32_t FileCount() const { return FFileCount; }

private:
    void PatchDataLength(int64_t HeaderPos, int64_t Length, const std::string& Path)
    {
        if (Length > INT32_MAX)
            throw EPackError(Path + ": the folder's packed size exceeds 2 GiB");
        // The position is put back at the end, where the next entry has to follow.
        const int64_t End = FOut.Position();
        FOut.SetPosition(HeaderPos + offsetof(TEntryHeader, DataLength));
        FOut.WriteInt32(static_cast<int32_t>(Length));
        FOut.SetPosition(End);
    }

    TStream& FOut;
    const TPackOptions& FOptions;
    TCompressionPipeline& FPipeline;
    int64_t FTotal;
    int32_t FMaxFileTime;
    size_t FIndex = 0;
    int32_t FFileCount = 0;
    int64_t FDone = 0;
};

}  // namespace

TSourceEntry ScanProductFolder(const std::string& Folder)
{
    TSourceEntry Root;
    Root.SourcePath = Folder;
    Root.IsFolder = true;
    if (!HostSystem::IsFolder(Folder))
        throw EPackError(Folder + ": not a folder");
    // The scan must come before the conversion and the test for required files, as both work on
    // the finished list of children.
    ScanFolder(Root, 0);
    ConvertTexts(Root);
    for (const char* Required : {"Setup.ini", "Setup.lic"}) {
        const bool Found = std::any_of(Root.Children.begin(), Root.Children.end(),
                                       [&](const TSourceEntry& E) {
                                           // Any letter case will do, but a folder of that name
                                           // does not count.
                                           return !E.IsFolder && SameTextAscii(E.Name, Required);
                                       });
        if (!Found)
            throw EPackError(HostSystem::JoinPath(Folder, Required) + ": missing; the installer cannot start without it");
    }
    return Root;
}

std::string ReadBytes(const TSourceEntry& File)
{
    // ConvertTexts calls this before Converted is set and so gets the raw bytes; later callers get
    // the text as it will be packed.
    if (File.Converted)
        return *File.Converted;
    TFileStream In(File.SourcePath, FileMode::OpenRead);
    std::string Bytes(static_cast<size_t>(In.Size()), '\0');
    In.ReadBuffer(&Bytes[0], Bytes.size());
    return Bytes;
}

int64_t TotalFileBytes(const TSourceEntry& Entry)
{
    // Counts converted texts at their new size, the same figures that WriteLevel adds up, so the
    // progress ends exactly at the total.
    int64_t Sum = Entry.IsFolder ? 0 : Entry.Size;
    for (const TSourceEntry& Child : Entry.Children)
        Sum += TotalFileBytes(Child);
    return Sum;
}

TPackResult WriteSetupData(const TSourceEntry& Root, TStream& Out, const TPackOptions& Options)
{
    std::vector<const TSourceEntry*> Files;
    CollectFiles(Root, Files);
    TPackResult Result;
    Result.InputBytes = TotalFileBytes(Root);

    const int64_t Start = Out.Position();
    THeader Header{};
    std::memcpy(Header.Signature, Signature, sizeof Signature);
    Header.Date = Options.Date;
    // A first version that holds the header's place; the complete one overwrites it below.
    Out.WriteBuffer(&Header, sizeof Header);
    Options.Version.SaveToStream(Out);
    {
        TCompressionPipeline Pipeline(Files, Options.Threads);
        TTreeWriter Writer(Out, Options, Pipeline, Result.InputBytes);
        Writer.WriteLevel(Root);
        Result.FileCount = Writer.FileCount();
    }
    const int64_t End = Out.Position();
    // Counts what follows the header, the version block included. Start need not be 0, as the data
    // may be appended to something already in Out.
    const int64_t Length = End - Start - HeaderSize;
    if (Length > INT32_MAX)
        throw EPackError("The setup data would exceed 2 GiB, more than the installer can carry");
    Header.Length = static_cast<int32_t>(Length);
    Header.FileCount = Result.FileCount;
    Out.SetPosition(Start + HeaderSize);
    // Read back from the finished output rather than summed while writing, because PatchDataLength
    // changes folder headers after their contents are out. The header itself is not covered.
    Header.Checksum = StreamAdler32(Out, Length);
    Out.SetPosition(Start);
    Out.WriteBuffer(&Header, sizeof Header);
    // Leaves the stream behind the setup data, so that a caller can go on writing there.
    Out.SetPosition(End);
    Result.Length = End - Start;
    return Result;
}
