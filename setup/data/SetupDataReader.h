// Portable reading of the setup data: header check, checksum, the entry tree
// and inflating one file entry. Every length taken from the data is checked
// against what remains before it is used.
#pragma once

#include "SetupDataFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TStream;

namespace SetupData {

extern const char* const CorruptedMessage;

// Adler-32 of the next Count bytes, read in 64 KiB blocks; a stream that
// ends early gives the checksum of the bytes it had.
uint32_t StreamAdler32(TStream& Stream, int64_t Count);

// Reads and checks the header at the stream's position: the signature, then
// the checksum of the bytes behind it. Leaves the stream just behind the header.
THeader ReadHeader(TStream& Stream);

// Which rule of a plain path component that is safe to create Name breaks.
enum class TNameFault { None, Length, DotName, Character, TrailingDotOrBlank, DeviceName };
TNameFault EntryNameFault(const char* Name, size_t Length);
inline bool IsSafeEntryName(const char* Name, size_t Length)
{
    return EntryNameFault(Name, Length) == TNameFault::None;
}
std::string EntryName(const TEntryHeader& Entry);

// Reads one entry header of a level that ends at LevelEnd (absolute position)
// and checks its name and lengths; raises ESetupError when they cannot be right.
TEntryHeader ReadEntryHeader(TStream& Stream, int64_t LevelEnd);

// Walks the whole tree from the current position (the first root entry) to
// DataEnd, checking every header, the nesting depth and that every level ends
// exactly where its folder says. Returns the number of file entries.
int64_t ValidateEntryTree(TStream& Stream, int64_t DataEnd);

// Finds a root entry by name (ASCII case ignored) and kind, starting at
// EntriesStart. On success the stream stands just behind its header.
bool FindRootEntry(TStream& Stream, int64_t EntriesStart, int64_t DataEnd,
                   const std::string& Name, bool WantFolder, TEntryHeader& Found);

// Receives inflated bytes in order.
using TByteSink = std::function<void(const uint8_t* Data, size_t Count)>;

// Room for inflated bytes that the decompressor writes into directly.
class TInflateTarget {
public:
    // Room for at most Count bytes; Count becomes the room given, at least 1.
    virtual uint8_t* Space(size_t& Count) = 0;
    // The first Count bytes of the last room given are filled.
    virtual void Fill(size_t Count) = 0;

protected:
    ~TInflateTarget() = default;
};

// Inflates file entries one after another with one decompressor and one
// input buffer. Each zlib stream of DataLength bytes at the stream's position
// must produce exactly Size bytes and end there; EDecompressionError
// otherwise, before the target sees a byte beyond Size. Reads nothing when
// Size is 0 and the stream is empty.
class TEntryInflater {
public:
    TEntryInflater();
    ~TEntryInflater();
    TEntryInflater(const TEntryInflater&) = delete;
    TEntryInflater& operator=(const TEntryInflater&) = delete;

    void Inflate(TStream& Stream, int32_t DataLength, int32_t Size, TInflateTarget& Target);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// One entry through a TEntryInflater of its own, handing the bytes to Sink.
void InflateEntry(TStream& Stream, int32_t DataLength, int32_t Size, const TByteSink& Sink);

// Inflates the file entry whose header was just read into memory. The buffer
// grows with what the stream gives: the recorded size is only a claim.
std::vector<uint8_t> InflateEntryToMemory(TStream& Stream, const TEntryHeader& Entry);

}  // namespace SetupData
