// TInstaller: locates and verifies the setup data, extracts its components,
// loads its top-level files and keeps the install log.
#pragma once

#include "InstallLog.h"
#include "UninstallRegistration.h"
#include "common/ProgramVersion.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

class TStream;
class TMemoryStream;
class TFileWriter;
class TExtraction;

// How ExtractFolder treats the files it writes.
struct TExtractOptions {
    // false: a file that exists already is kept as it is, and not logged.
    bool Overwrite = true;
    // May change the target path of a file about to be extracted, or empty it
    // to skip the file; null: every file keeps its path.
    void (*RenameFile)(std::string& Path) = nullptr;
};

// Told the bytes of the files dealt with so far (BytesDone), often: after each
// file and at least every 256 KiB of a large one.
class IExtractProgress {
public:
    virtual void BytesDone(int64_t Done) = 0;

protected:
    ~IExtractProgress() = default;
};

class TInstaller {
public:
    // Opens and verifies the setup data; every error escapes, so an existing
    // TInstaller always has verified data. An empty ResourceName reads the
    // data appended to the program file, or Setup.dat beside it.
    explicit TInstaller(const std::string& ResourceName = std::string());
    TInstaller(const TInstaller&) = delete;
    TInstaller& operator=(const TInstaller&) = delete;

    int32_t EntriesStart = 0;
    int32_t FileDate = 0;
    TLogLines Log;
    // The lines of the earlier log that WriteUninstaller carried into Log,
    // and those it left out.
    TLogLines Carried;
    TLogLines NotCarried;
    IExtractProgress* OnProgress = nullptr;
    // Bytes of the files extracted, or passed over, by ExtractFolder so far.
    int64_t BytesDone = 0;
    std::string ResourceName;
    TProgramVersion Version;

    // A new stream positioned at the first byte of the setup data.
    std::unique_ptr<TStream> OpenSetupData() const;
    void ReadHeader();

    // Extracts the top-level folder FolderName into the folder DestFolder
    // (FileDate 0: the setup data's date).
    void ExtractFolder(const std::string& FolderName, const std::string& DestFolder,
                       int32_t FileDate, const TExtractOptions& Options = TExtractOptions());
    // Total uncompressed size of the files under a top-level folder.
    int64_t FolderSize(const std::string& FolderName);
    // The paths below a top-level folder, relative to it; a folder's ends in a backslash.
    std::vector<std::string> FolderPaths(const std::string& FolderName);
    // The content of a top-level file entry, or nullptr when there is none.
    std::unique_ptr<TMemoryStream> LoadFile(const std::string& FileName);

    void AddLogItem(TLogKind Kind, const std::string& Text);
    bool CreateFolder(const std::string& Path, bool WholeTree);
    void LogRegistryKey(HKEY Root, const std::string& Key);

    // Writes the shell link LinkFile to Target and logs LinkFile as a file
    // once it is saved.
    void CreateShortcut(const std::string& LinkFile, const std::string& Target);
    // Writes Entry.File as a copy of the running program marked as
    // uninstaller, followed by the uninstall data (the log so far, with
    // Entry's created folders marked, and what of the earlier log to carry
    // is still there; Version and ExtraData), then
    // registers it with Windows under KeyName, replacing every earlier
    // registration of the same file. File errors escape before the registry
    // is touched; registry errors are ignored.
    void WriteUninstaller(const TUninstallRegistration& Entry);
    // Writes the uninstall data record at the stream's position.
    void WriteUninstallData(TStream& Stream, const std::string& ExtraData) const;

private:
    friend class TFileWriter;  // tells AddBytesDone as it inflates
    friend class TExtraction;  // logs what the writer did, tells the bytes passed over

    // Waits for the writer, logs the files it committed, then raises its error.
    void FinishWrites(TFileWriter& Writer);
    void AddBytesDone(int64_t Count);

    int64_t FDataEnd = 0;
};
