// The extraction of a top-level folder of the setup data into a folder of
// the machine, and the creation of folders, each logged as it is done.
#pragma once

#include "InstallLog.h"
#include "SetupData.h"

#include <cstdint>
#include <string>
#include <vector>

// A file that an extraction replaced, and the name that the earlier file
// was set aside under.
struct TKeptFile {
    std::string Path;
    std::string Aside;
};

// How ExtractFolder treats the files it writes.
struct TExtractOptions {
    // false: a file that exists already is kept as it is, and not logged.
    bool Overwrite = true;
    // May change the target path of a file about to be extracted, or empty it
    // to skip the file; null: every file keeps its path.
    void (*RenameFile)(std::string& Path) = nullptr;
    // Not null: a file replaced is set aside, not deleted, and listed here
    // in the order of the log's lines, for a rollback to put it back.
    std::vector<TKeptFile>* KeepReplaced = nullptr;
};

// Told each run of bytes of the files dealt with (written, or passed over),
// often: at least every 256 KiB of a large file.
class IExtractProgress {
public:
    virtual void BytesDone(int64_t Count) = 0;

protected:
    ~IExtractProgress() = default;
};

// Extracts the top-level folder FolderName into DestFolder (FileDate 0: the
// setup data's date), adding to Log each folder made or found and each file
// written once it is complete. The first error escapes, after the files
// written before it are logged.
void ExtractFolder(const TSetupData& Data, const std::string& FolderName, const std::string& DestFolder,
                   int32_t FileDate, TInstallLog& Log, const TExtractOptions& Options = TExtractOptions(),
                   IExtractProgress* Progress = nullptr);

// Creates Path and the folders above it that are missing, logging each one
// it made (or Path itself as existing, or as a whole tree); false when Path
// cannot be made.
bool CreateFolder(const std::string& Path, bool WholeTree, TInstallLog& Log);
