// The setup data reader on arbitrary bytes, in the order the installer uses
// it: header and checksum, version record, the check of the whole tree, then
// the walk that extracts every file and the look-ups of root entries that
// load the installer's inputs into memory. Any failure must be the reader's
// own exception.
#include "common/Exceptions.h"
#include "common/ProgramVersion.h"
#include "common/Stream.h"
#include "data/SetupDataReader.h"
#include "data/SetupDataWalk.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace SetupData;

namespace {

// Mutated bytes almost never keep a valid Adler-32, and the reader stops at
// the checksum; fixing it up lets the fuzzer reach the tree and the streams.
void FixChecksum(std::vector<uint8_t>& Bytes)
{
    if (Bytes.size() < HeaderSize)
        return;
    THeader Header;
    std::memcpy(&Header, Bytes.data(), sizeof Header);
    if (Header.Length < 0 || Header.Length > static_cast<int64_t>(Bytes.size()) - HeaderSize)
        return;
    Header.Checksum = static_cast<uint32_t>(
        adler32(adler32(0, nullptr, 0), Bytes.data() + HeaderSize, static_cast<uInt>(Header.Length)));
    std::memcpy(Bytes.data(), &Header, sizeof Header);
}

// Extraction of the tree, as the installer writes files, with memory
// standing in for the disk.
class TExtractor final : public TEntryVisitor {
public:
    int64_t Bytes = 0;
    void File(TStream& Stream, const TWalkEntry& Entry) override
    {
        InflateEntry(Stream, Entry.Header.DataLength, Entry.Header.Size,
                     [this](const uint8_t*, size_t Count) { Bytes += int64_t(Count); });
    }
};

void LoadRootFiles(TStream& Stream, int64_t EntriesStart, int64_t DataEnd)
{
    for (const char* Name : {"Setup.ini", "Setup.lic", "Setup.jpg", "BundleInfo.ini"}) {
        TEntryHeader Entry;
        if (FindRootEntry(Stream, EntriesStart, DataEnd, Name, false, Entry)) {
            if (InflateEntryToMemory(Stream, Entry).size() != static_cast<size_t>(Entry.Size))
                __builtin_trap();
        }
    }
    TEntryHeader Folder;
    FindRootEntry(Stream, EntriesStart, DataEnd, "Main", true, Folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::vector<uint8_t> Bytes(Data, Data + Size);
    FixChecksum(Bytes);
    TMemoryStream Stream(std::move(Bytes));
    try {
        const THeader Header = ReadHeader(Stream);
        TProgramVersion Version;
        Version.LoadFromStream(Stream);
        Version.AsString();
        const int64_t EntriesStart = Stream.Position();
        const int64_t DataEnd = HeaderSize + int64_t(Header.Length);
        ValidateEntryTree(Stream, DataEnd);
        LoadRootFiles(Stream, EntriesStart, DataEnd);
        Stream.SetPosition(EntriesStart);
        TExtractor Extractor;
        WalkEntries(Stream, DataEnd, Extractor);
    } catch (const Exception&) {
    }
    return 0;
}
