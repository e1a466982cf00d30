// Packing a product folder into setup data.
#pragma once

#include "common/ProgramVersion.h"
#include "common/Exceptions.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TStream;

// A problem with the vendor's input: reported with the offending file.
DECLARE_EXCEPTION(EPackError, Exception);
// The same, its message already in the form "FILE:LINE: error: TEXT".
DECLARE_EXCEPTION(EConfigError, EPackError);

struct TSourceEntry {
    std::string Name;        // Windows-1252, as stored in the setup data
    std::string SourcePath;  // path on this machine
    bool IsFolder = false;
    int64_t Size = 0;
    int64_t ModifiedTime = 0;  // seconds since 1970
    // A text input converted to Windows-1252, packed instead of the file's
    // bytes; Size is its length.
    std::optional<std::string> Converted;
    std::vector<TSourceEntry> Children;
};

// Reads the product folder into a tree, sorted by name, and checks what the
// installer needs of it: plain files and folders (no symbolic links), names
// of at most 63 bytes in Windows-1252 that are plain file names and unique
// regardless of case, sizes within int32, and the top-level files Setup.ini
// and Setup.lic. The top-level texts (Setup.ini, Setup.lic, BundleInfo.ini)
// are converted to Windows-1252 when written in UTF-8 or UTF-16.
TSourceEntry ScanProductFolder(const std::string& Folder);

struct TPackOptions {
    TProgramVersion Version;
    double Date = 0;          // day-count date written into the header
    bool UtcTimes = false;    // convert file times in UTC (reproducible builds)
    unsigned Threads = 1;     // compression threads
    // Called on the writing thread with the bytes of input packed so far.
    std::function<void(int64_t Done, int64_t Total)> Progress;
};

struct TPackResult {
    int64_t Length = 0;       // the setup data's size in bytes
    int32_t FileCount = 0;
    int64_t InputBytes = 0;
};

// Writes the setup data for Root's children at the stream's position. The
// stream must be readable too: the checksum is taken from what was written.
TPackResult WriteSetupData(const TSourceEntry& Root, TStream& Out, const TPackOptions& Options);

int64_t TotalFileBytes(const TSourceEntry& Entry);
// A file's bytes as packed: its converted text, else what the file holds.
std::string ReadBytes(const TSourceEntry& File);
