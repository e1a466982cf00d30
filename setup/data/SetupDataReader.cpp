/*
 * Checks the setup data and inflates its files. ReadHeader tests length and checksum first;
 * ReadEntryHeader holds each entry to its level's end and to a plain name, and WalkEntries is
 * given visitors that count files or find a root entry. TEntryInflater feeds a zlib stream in
 * chunks and asks a TInflateTarget for room, so one loop serves both a byte sink and a vector in
 * memory. Damage found here is raised as ESetupError for the structure and as EDecompressionError
 * for a file's content.
 */
#include "SetupDataReader.h"

#include "SetupDataWalk.h"

#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/Stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SetupData {

const char* const CorruptedMessage = "The installer appears to be corrupted. Please download it again";

uint32_t StreamAdler32(TStream& Stream, int64_t Count)
{
    // Large blocks: under Wine each read is a system call of its own.
    constexpr size_t BlockSize = 64 * 1024;
    const std::unique_ptr<uint8_t[]> Buffer(new uint8_t[BlockSize]);
    // Gives Adler-32's starting value, which is 1, not 0.
    uLong Value = adler32(0, nullptr, 0);
    while (Count > 0) {
        const size_t Got = Stream.Read(Buffer.get(), static_cast<size_t>(std::min<int64_t>(Count, BlockSize)));
        Value = adler32(Value, Buffer.get(), static_cast<uInt>(Got));
        Count -= BlockSize;
    }
    return static_cast<uint32_t>(Value);
}

THeader ReadHeader(TStream& Stream)
{
    THeader Header;
    Stream.ReadBuffer(&Header, sizeof Header);
    if (std::memcmp(Header.Signature, Signature, sizeof Signature) != 0)
        throw ESetupError("Invalid setup data signature");
    const int64_t Start = Stream.Position();
    // The length must at least cover the version record and fit in the file.
    if (Header.Length < VersionRecordSize + 1 || Header.Length > Stream.Size() - Start)
        throw ESetupError(CorruptedMessage);
    if (StreamAdler32(Stream, Header.Length) != Header.Checksum)
        throw ESetupError(CorruptedMessage);
    // The checksum pass read through the data; the caller goes on with the version record.
    Stream.SetPosition(Start);
    return Header;
}

TNameFault EntryNameFault(const char* Name, size_t Length)
{
    if (Length == 0 || Length > MaxNameLength)
        return TNameFault::Length;
    if ((Length == 1 && Name[0] == '.') || (Length == 2 && Name[0] == '.' && Name[1] == '.'))
        return TNameFault::DotName;
    for (size_t I = 0; I < Length; ++I) {
        // Unsigned, since as a negative char each byte from 128 up would count as below 32, and
        // accented names would be refused.
        const unsigned char C = static_cast<unsigned char>(Name[I]);
        if (C < 32 || C == 127 || std::strchr("\\/:*?\"<>|", C))
            return TNameFault::Character;
    }
    // Windows drops a trailing dot or blank, so the file would get another
    // name than the one logged; and a device name (NUL, COM1.txt) opens the
    // device, not a file.
    if (Name[Length - 1] == '.' || Name[Length - 1] == ' ')
        return TNameFault::TrailingDotOrBlank;
    const std::string Whole(Name, Length);
    // The device is named by what stands before the first dot, without trailing blanks: "nul
    // .tar.gz" gives "nul ", then "NUL".
    std::string Base = Whole.substr(0, Whole.find('.'));
    while (!Base.empty() && Base.back() == ' ')
        Base.pop_back();
    for (char& C : Base)
        C = static_cast<char>(C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C);
    static const char* const Devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* Device : Devices)
        if (Base == Device)
            return TNameFault::DeviceName;
    // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits of
    // Windows-1252 (0xB9, 0xB2, 0xB3).
    const bool Port = Base.size() == 4 && (Base.compare(0, 3, "COM") == 0 || Base.compare(0, 3, "LPT") == 0);
    // 0 matches none of the digits below, so a name that is no port ends as None; so does "COM10",
    // which has five characters.
    const unsigned char Digit = static_cast<unsigned char>(Port ? Base[3] : 0);
    return (Digit >= '1' && Digit <= '9') || Digit == 0xB9 || Digit == 0xB2 || Digit == 0xB3
               ? TNameFault::DeviceName
               : TNameFault::None;
}

std::string EntryName(const TEntryHeader& Entry)
{
    // NameLength is a byte and can say up to 255. Messages about refused entries use this too, so
    // it must not read past the 63 characters of Name.
    return std::string(Entry.Name, std::min<size_t>(Entry.NameLength, MaxNameLength));
}

TEntryHeader ReadEntryHeader(TStream& Stream, int64_t LevelEnd)
{
    TEntryHeader Entry;
    // Measured against the level's end, not the stream's, so an entry cannot reach into what
    // follows its folder.
    if (LevelEnd - Stream.Position() < EntryHeaderSize)
        throw ESetupError(CorruptedMessage);
    Stream.ReadBuffer(&Entry, sizeof Entry);
    if (Entry.IsTerminator())
        return Entry;
    if (!IsSafeEntryName(Entry.Name, Entry.NameLength))
        throw ESetupError("Invalid setup data: the entry name \"" + EntryName(Entry) +
                          "\" is not a plain file name");
    // DataLength is known to be non-negative before it serves as a factor, and the product is
    // 64-bit: 10 bytes of data allow a Size up to 10320, no data only 0 or FolderMark.
    if (Entry.DataLength < 0 || Entry.DataLength > LevelEnd - Stream.Position() ||
        (Entry.Size < 0 && Entry.Size != FolderMark) ||
        Entry.Size > MaxInflateRatio * Entry.DataLength)
        throw ESetupError("Invalid setup data: the entry \"" + EntryName(Entry) +
                          "\" has an impossible length");
    return Entry;
}

namespace {

// The first root entry of a name and kind; passes over every folder's entries.
class TRootEntryFinder final : public TEntryVisitor {
public:
    TRootEntryFinder(const std::string& Name, bool WantFolder) : FName(Name), FWantFolder(WantFolder) {}
    bool Folder(const TWalkEntry& Entry) override
    {
        Check(Entry, true);
        return false;
    }
    void File(TStream&, const TWalkEntry& Entry) override { Check(Entry, false); }

    bool Found = false;
    TEntryHeader Header{};
    int64_t DataStart = 0;

private:
    void Check(const TWalkEntry& Entry, bool IsFolder)
    {
        // Nothing here ends the walk at a match, so Found keeps a later entry of the same name
        // from replacing the first.
        if (!Found && IsFolder == FWantFolder && SameTextAscii(EntryName(Entry.Header), FName)) {
            Found = true;
            Header = Entry.Header;
            DataStart = Entry.DataStart;
        }
    }

    const std::string& FName;
    bool FWantFolder;
};

}  // namespace

int64_t ValidateEntryTree(TStream& Stream, int64_t DataEnd)
{
    TFileCounter Counter;
    WalkEntries(Stream, DataEnd, Counter);
    return Counter.Files;
}

bool FindRootEntry(TStream& Stream, int64_t EntriesStart, int64_t DataEnd,
                   const std::string& Name, bool WantFolder, TEntryHeader& Found)
{
    Stream.SetPosition(EntriesStart);
    TRootEntryFinder Finder(Name, WantFolder);
    WalkEntries(Stream, DataEnd, Finder);
    if (!Finder.Found)
        return false;
    Found = Finder.Header;
    // The walk has moved past the match; callers read the entry's data from here.
    Stream.SetPosition(Finder.DataStart);
    return true;
}

namespace {

constexpr size_t InputChunk = 64 * 1024;
constexpr size_t OutputChunk = 256 * 1024;

// Hands the bytes to a sink through a buffer of its own, the file's size and
// at most OutputChunk: most files are small, and Wine maps every block above
// about 100 KiB afresh, 0.05 to 0.1 ms each time.
class TSinkTarget : public TInflateTarget {
public:
    // A 10-byte file gets a 10-byte buffer, a 1 MiB file one of 262144 bytes that is filled again
    // and again. FSize must stay declared before FBuffer, whose size it gives.
    TSinkTarget(int32_t Size, const TByteSink& Sink)
        : FSize(static_cast<size_t>(std::clamp<int64_t>(Size, 0, OutputChunk))),
          FBuffer(new uint8_t[FSize]), FSink(Sink)
    {
    }
    uint8_t* Space(size_t& Count) override
    {
        Count = std::min(Count, FSize);
        return FBuffer.get();
    }
    // The next piece overwrites the buffer from its front, so the sink must be done with the bytes
    // when it returns.
    void Fill(size_t Count) override { FSink(FBuffer.get(), Count); }

private:
    size_t FSize;
    std::unique_ptr<uint8_t[]> FBuffer;
    const TByteSink& FSink;
};

}  // namespace

struct TEntryInflater::TState {
    // Zeroed, as zlib takes null allocator pointers to mean its own allocator.
    z_stream Z{};
    std::unique_ptr<uint8_t[]> In{new uint8_t[InputChunk]};
};

TEntryInflater::TEntryInflater() : FState(new TState)
{
    // When this throws, the destructor does not run, so inflateEnd is called only after a
    // successful inflateInit.
    if (inflateInit(&FState->Z) != Z_OK)
        throw EDecompressionError("Cannot initialise the decompressor");
}

TEntryInflater::~TEntryInflater()
{
    inflateEnd(&FState->Z);
}

// Each pass refills the input once it is used up, then lets zlib write into the room the target
// gives. With Size 300000 and a target giving at most 262144 bytes, full passes yield 262144 and
// then 37856; if the stream has not ended by then, further passes get the one byte Beyond, which
// must stay unwritten until Z_STREAM_END.
void TEntryInflater::Inflate(TStream& Stream, int32_t DataLength, int32_t Size, TInflateTarget& Target)
{
    // An empty file may be stored without a zlib stream; any other needs at least one byte of
    // input.
    if (Size == 0 && DataLength == 0)
        return;
    if (DataLength <= 0 || Size < 0)
        throw EDecompressionError("Invalid compressed data: the stream is empty");

    z_stream& Z = FState->Z;
    // Lets one inflater serve many files without setting zlib up anew; clearing avail_in drops
    // input left from the file before.
    if (inflateReset(&Z) != Z_OK)
        throw EDecompressionError("Cannot initialise the decompressor");
    Z.avail_in = 0;
    int64_t InputLeft = DataLength;
    int64_t Produced = 0;
    for (;;) {
        if (Z.avail_in == 0 && InputLeft > 0) {
            const size_t Want = static_cast<size_t>(std::min<int64_t>(InputLeft, InputChunk));
            Stream.ReadBuffer(FState->In.get(), Want);
            InputLeft -= static_cast<int64_t>(Want);
            Z.next_in = FState->In.get();
            Z.avail_in = static_cast<uInt>(Want);
        }
        // Once the file is complete, room for one byte more shows an
        // overlong stream without the target seeing it.
        uint8_t Beyond;
        size_t Room = static_cast<size_t>(Size - Produced);
        uint8_t* Out = Room > 0 ? Target.Space(Room) : (Room = 1, &Beyond);
        Z.next_out = Out;
        Z.avail_out = static_cast<uInt>(Room);
        const int Result = inflate(&Z, Z_NO_FLUSH);
        const size_t Count = Room - Z.avail_out;
        if (Count > 0) {
            if (Out == &Beyond)
                throw EDecompressionError(
                    "Invalid compressed data: the file is longer than its recorded size");
            Target.Fill(Count);
            Produced += static_cast<int64_t>(Count);
        }
        if (Result == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only says that no progress was possible. It is final when no input is left;
        // otherwise the next pass goes on.
        if (Result == Z_BUF_ERROR && Z.avail_in == 0 && InputLeft == 0)
            throw EDecompressionError(
                "Invalid compressed data: the stream ends before the file is complete");
        // Z_NEED_DICT ends here too; msg can be null, hence the fallback text.
        if (Result != Z_OK && Result != Z_BUF_ERROR)
            throw EDecompressionError(std::string("Invalid compressed data: ") +
                                      (Z.msg ? Z.msg : "decompression failed"));
    }
    // Surplus bytes were caught in the loop, so a difference here means missing ones.
    if (Produced != Size)
        throw EDecompressionError(
            "Invalid compressed data: the file is shorter than its recorded size");
}

void InflateEntry(TStream& Stream, int32_t DataLength, int32_t Size, const TByteSink& Sink)
{
    TSinkTarget Target(Size, Sink);
    // Sets up a decompressor for this one file; for many files, keep one TEntryInflater.
    TEntryInflater().Inflate(Stream, DataLength, Size, Target);
}

std::vector<uint8_t> InflateEntryToMemory(TStream& Stream, const TEntryHeader& Entry)
{
    // Room is the vector grown past its filled bytes; a piece of room may be
    // given again without being filled, when the decompressor needs more input.
    class TMemoryTarget final : public TInflateTarget {
    public:
        std::vector<uint8_t> Data;
        uint8_t* Space(size_t& Count) override
        {
            Count = std::min(Count, OutputChunk);
            // Grows as data arrives instead of taking Entry.Size at once. Resizing may move the
            // vector, so the pointer is taken anew each time.
            Data.resize(FFilled + Count);
            return Data.data() + FFilled;
        }
        void Fill(size_t Count) override
        {
            FFilled += Count;
            // Cuts off the room not filled, so the next piece joins the last real byte.
            Data.resize(FFilled);
        }

    private:
        size_t FFilled = 0;
    } Target;
    TEntryInflater().Inflate(Stream, Entry.DataLength, Entry.Size, Target);
    // A member of a local object is not moved implicitly; without std::move the whole content
    // would be copied.
    return std::move(Target.Data);
}

}  // namespace SetupData
