// The installation model over a product folder, as the installer builds it
// on a Windows machine with no earlier installation and the usual folders:
// what the configuration check and the printed plan look at.
#pragma once

#include "Packer.h"
#include "WindowsFolders.h"
#include "config/SetupModel.h"

#include <string>

// The top-level file (or folder) of that name in any case; null when there is none.
const TSourceEntry* FindTopLevel(const TSourceEntry& Root, const std::string& Name, bool Folder);
TStringList ReadLines(const TSourceEntry& File);
// A [Components] folder that names the bundle item ("VstX $BundleItem") as
// the item's folder ("VstX Echo").
std::string ItemFolderName(const std::string& Folder, const TSetupBundleItem& Item);

class TProductModel : public TSetupModel {
public:
    // SetupFileDate: the DOS date and time that the packed setup data would carry.
    TProductModel(const TSourceEntry& Root, const TProgramVersion& Version, int32_t SetupFileDate);

    const TProgramVersion& ProductVersion() const override { return FVersion; }
    int32_t SetupFileDate() const override { return FDate; }

    // Reads Setup.ini and Setup.lic, as the installer does when it starts;
    // the first error escapes. Detect() follows, on the machine above.
    void Load();
    using TSetupModel::ApplySetupIni;
    using TSetupModel::ReadBundleInfo;

protected:
    TStringList LoadBundleInfoLines() override;
    bool ReadRegistryString(TRegistryRoot, const std::string&, const char*, std::string&) const override
    {
        return false;
    }
    bool ReadRegistrySubKeys(TRegistryRoot, const std::string&, TStringList&) const override
    {
        return false;
    }
    bool FileExists(const std::string&) const override { return false; }
    bool CanCreateFolder(const std::string&) const override { return true; }
    bool FolderExists(const std::string&) const override { return false; }
    bool IsSameFolder(const std::string& A, const std::string& B) const override { return A == B; }
    int64_t ComponentSize(const std::string& FolderName) const override;
    TStringList ComponentPaths(const std::string& FolderName) const override;
    std::string ProgramFilesFolder() const override { return UsualWindowsFolder(sfProgramFiles); }
    std::string CommonFilesFolder() const override { return UsualWindowsFolder(sfCommonFiles); }
    std::string ShellCommonFilesFolder() const override { return CommonFilesFolder(); }
    std::string ShellCommonFilesX86Folder() const override { return UsualWindowsFolder(sfCommonFilesX86); }
    std::string AppDataFolder() const override { return UsualWindowsFolder(sfAppData); }
    std::string DocumentsFolder() const override { return UsualWindowsFolder(sfMyDocuments); }
    std::string ProgramsFolder() const override { return UsualWindowsFolder(sfPrograms); }
    std::string DesktopFolder() const override { return UsualWindowsFolder(sfDesktop); }
    std::string CommonProgramsFolder() const override { return UsualWindowsFolder(sfCommonPrograms); }
    std::string CommonDesktopFolder() const override { return UsualWindowsFolder(sfCommonDesktop); }
    bool CurrentUserName(std::string& Name) const override
    {
        Name = "User";
        return true;
    }
    TUninstallerFile ReadUninstallerFile(const std::string&) const override { return {}; }
    void ReadUninstallList(TStringList&, TStringList&) const override {}
    bool LoggedItemExists(const std::string&) const override { return false; }
    TStringList LinksTo(const std::string&, const std::string&) const override { return {}; }

private:
    const TSourceEntry& FRoot;
    TProgramVersion FVersion;
    int32_t FDate;
};
