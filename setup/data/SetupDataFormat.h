// The setup data: a 28-byte header, the version record and a tree of entries
// in which every file is one zlib stream. Shared by the installer and the
// packer; all integers little-endian.
#pragma once

#include <cstdint>
#include <cstring>

namespace SetupData {

constexpr char Signature[8] = {'K', 'X', '/', 'I', 'S', 'B', '/', '3'};
constexpr int HeaderSize = 28;
constexpr int VersionRecordSize = 25;
constexpr int EntryHeaderSize = 76;
constexpr int MaxNameLength = 63;
// Size field of a folder entry (and, by convention, of a terminating entry).
constexpr int32_t FolderMark = -1;
// Deflate cannot inflate one byte to more than 1032: a file whose size exceeds
// its stream's length times this is damaged.
constexpr int64_t MaxInflateRatio = 1032;
// Folders nested deeper than this cannot form a path Windows' ANSI calls accept
// (each level adds at least two characters to a path of at most 260).
constexpr int MaxFolderDepth = 130;

#pragma pack(push, 1)
struct THeader {
    char Signature[8];
    int32_t Length;      // bytes after the header: version record and entry tree
    uint32_t Checksum;   // Adler-32 of those bytes
    double Date;         // days since 1899-12-30, local time
    int32_t FileCount;   // file entries in the whole tree; informational
};

struct TEntryHeader {
    uint8_t NameLength;  // 0 marks the end of a level
    char Name[MaxNameLength];
    uint32_t FileTime;   // DOS date/time of the source file; informational
    int32_t DataLength;  // bytes to the next entry of the same level
    int32_t Size;        // file: uncompressed size; folder: FolderMark

    bool IsTerminator() const { return NameLength == 0; }
    bool IsFolder() const { return Size == FolderMark; }
};
#pragma pack(pop)

static_assert(sizeof(THeader) == HeaderSize, "setup data header is 28 bytes");
static_assert(sizeof(TEntryHeader) == EntryHeaderSize, "entry header is 76 bytes");
static_assert(sizeof(double) == 8, "the date is an IEEE 754 double");
static_assert(HeaderSize + VersionRecordSize == 53, "root entries start at 53");

}  // namespace SetupData
