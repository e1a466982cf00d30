// TSetupInstaller: the installation model built from the program's own setup
// data, with the registry, shell folders and files of this machine.
#pragma once

#include "SetupModel.h"
#include "JpegImage.h"
#include "common/Exceptions.h"
#include "data/SetupData.h"

#include <windows.h>

#include <memory>
#include <string>

class TStream;

// The destination drive is short of space: the installer's words for it are
// in its string table. Reported as the ESetupError it is.
class ENotEnoughSpace : public ESetupError {
public:
    ENotEnoughSpace() : ESetupError("not enough space on the destination drive") {}
};

class TSetupInstaller : public TSetupModel {
public:
    // Opens and checks the setup data and reads the configuration; the
    // first error escapes. Detect() follows.
    TSetupInstaller();

    const TSetupData& SetupData() const { return *Data; }
    const TProgramVersion& ProductVersion() const override { return Data->Version(); }
    int32_t SetupFileDate() const override { return Data->FileDate(); }

    // A top-level file of the setup data, else the file of that name beside
    // the program; raises the open error when neither exists.
    std::unique_ptr<TStream> OpenSetupFile(const std::string& FileName) const;
    TStringList LoadSetupFileLines(const std::string& FileName) const;
    // Setup.jpg decoded by Decode once its frame header is read; raises
    // EJpegError, naming the file, when ReadJpegFrame or Decode refuses it.
    TBitmapImage LoadPicture(TJpegDecoder Decode) const;
    bool CanCreateFolder(const std::string& Path) const override;
    bool FolderExists(const std::string& Path) const override;
    bool IsSameFolder(const std::string& A, const std::string& B) const override;
    // Raises ENotEnoughSpace when the destination drive is short of
    // RequiredSpace bytes (and a reserve).
    void CheckDiskSpace(int64_t RequiredSpace) const;

protected:
    // Bytes free for this user on the drive of Root; false when the query fails.
    virtual bool FreeDiskSpace(const std::string& Root, uint64_t& Bytes) const;

    TStringList LoadBundleInfoLines() override;
    bool ReadRegistryString(TRegistryRoot Root, const std::string& Key, const char* Name,
                            std::string& Value) const override;
    bool ReadRegistrySubKeys(TRegistryRoot Root, const std::string& Key,
                             TStringList& Names) const override;
    bool FileExists(const std::string& Path) const override;
    int64_t ComponentSize(const std::string& FolderName) const override;
    TStringList ComponentPaths(const std::string& FolderName) const override;
    std::string ProgramFilesFolder() const override;
    std::string CommonFilesFolder() const override;
    std::string ShellCommonFilesFolder() const override;
    std::string ShellCommonFilesX86Folder() const override;
    std::string AppDataFolder() const override;
    std::string DocumentsFolder() const override;
    std::string ProgramsFolder() const override;
    std::string DesktopFolder() const override;
    std::string CommonProgramsFolder() const override;
    std::string CommonDesktopFolder() const override;
    bool CurrentUserName(std::string& Name) const override;
    TUninstallerFile ReadUninstallerFile(const std::string& Path) const override;
    void ReadUninstallList(TStringList& Names, TStringList& Commands) const override;
    bool LoggedItemExists(const std::string& Line) const override;
    TStringList LinksTo(const std::string& Folder, const std::string& Target) const override;

private:
    std::unique_ptr<TSetupData> Data;
};

// HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
HKEY RegistryRootKey(TRegistryRoot Root);
// Whether this process may write under Program Files and HKEY_LOCAL_MACHINE.
bool HasAdminRights();
