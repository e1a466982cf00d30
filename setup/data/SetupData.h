// TSetupData: the program's own setup data, located and verified once; read
// by the model (top-level files, folder sizes and paths) and extracted by the
// install run.
#pragma once

#include "common/ProgramVersion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TStream;
class TMemoryStream;

class TSetupData {
public:
    // Opens and verifies the data appended to the program file, or Setup.dat
    // beside it; every error escapes, so an existing TSetupData always has
    // verified data.
    TSetupData();
    TSetupData(const TSetupData&) = delete;
    TSetupData& operator=(const TSetupData&) = delete;

    const TProgramVersion& Version() const { return FVersion; }
    // The setup data's date, DOS date and time.
    int32_t FileDate() const { return FFileDate; }

    // A new stream positioned at the entries of the top-level folder
    // FolderName, and where they end; null when there is no such folder.
    std::unique_ptr<TStream> OpenFolder(const std::string& FolderName, int64_t& End) const;
    // Total uncompressed size of the files under a top-level folder.
    int64_t FolderSize(const std::string& FolderName) const;
    // The paths below a top-level folder, relative to it; a folder's ends in a backslash.
    std::vector<std::string> FolderPaths(const std::string& FolderName) const;
    // The content of a top-level file entry, or nullptr when there is none.
    std::unique_ptr<TMemoryStream> LoadFile(const std::string& FileName) const;

private:
    std::unique_ptr<TStream> Open() const;

    TProgramVersion FVersion;
    int32_t FFileDate = 0;
    int64_t FEntriesStart = 0;
    int64_t FDataEnd = 0;
};
