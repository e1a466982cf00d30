// The uninstall data: the record appended to Uninst.exe (or kept as
// Uninstall.dat beside it) that carries the install log, the product version
// and the caller's extra bytes (the product name). Shared by the uninstaller
// and the packer; all integers little-endian.
#pragma once

#include "SetupDataFormat.h"

#include <cstdint>

namespace UninstallData {

constexpr char Signature[8] = {'K', 'X', '/', 'U', 'N', 'S', '/', '3'};
constexpr int HeaderSize = 28;
constexpr int VersionRecordSize = SetupData::VersionRecordSize;
// Log length L and extra length X follow the version record.
constexpr int LengthsPos = HeaderSize + VersionRecordSize;
constexpr int LogTextPos = LengthsPos + 8;

// Marks a header whose Checksum is set. Uninstallers of earlier releases
// wrote zeros there, and their data is read unchecked.
constexpr char ChecksumMark[4] = {'A', 'D', 'L', 'R'};

#pragma pack(push, 1)
struct THeader {
    char Signature[8];
    char Mark[4];          // ChecksumMark
    uint32_t Checksum;     // Adler-32 of the record's bytes after the header
    uint8_t Reserved[12];  // written as zeros, never read
};
#pragma pack(pop)

static_assert(sizeof(THeader) == HeaderSize, "uninstall data header is 28 bytes");
static_assert(LengthsPos == 53, "L and X start at 53");
static_assert(LogTextPos == 61, "the log text starts at 61");

}  // namespace UninstallData
