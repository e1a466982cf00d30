// The installation model: every value and choice that the wizard shows and
// the install run consumes, the rules that expand its variables, and the
// discovery of folders and of an earlier installation. Everything that asks
// the system (registry, shell folders, files, the setup data) goes through
// the protected virtual functions, which TSetupInstaller implements with
// Windows and tests implement with fixtures.
#pragma once

#include "common/ProgramVersion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSetupModel;
struct TInstallPlan;
using TStringList = std::vector<std::string>;

// One product of a bundle.
class TSetupBundleItem {
public:
    // Raises EProgramVersionError for a bad version text and EConvertError
    // when the version cannot be a time of day.
    TSetupBundleItem(const TSetupModel& Model, const std::string& Name,
                     const std::string& VersionText, const std::string& ProductName);

    // Every "$BundleItem" in Text replaced by Name.
    std::string ExpandItemName(const std::string& Text) const;

    std::string Caption;
    int32_t FileDate = 0;
    bool Selected = true;
    std::string Name;
    std::string ProductName;
    TProgramVersion Version;
};

// LocalMachine32: HKEY_LOCAL_MACHINE as 32-bit programs see it, read only.
enum class TRegistryRoot { LocalMachine, CurrentUser, LocalMachine32 };

// What an uninstaller file in the destination folder says about itself.
struct TUninstallerFile {
    bool Exists = false;
    bool Held = false;      // it exists but cannot be opened
    bool Readable = false;  // its uninstall data could be read
    std::string ProductName;
    TProgramVersion Version;
    TStringList Log;  // its install log
};

// The value of the product's version key that keeps the VST 2 folder chosen.
constexpr const char* VstFolderValue = "VstPluginFolder";
// The values of the version key of a product with CLAP or AAX plug-ins that
// keep the formats chosen, "1" or "0", for the next installation's answers.
constexpr const char* Vst3ChoiceValue = "InstallVst3";
constexpr const char* ClapChoiceValue = "InstallClap";
constexpr const char* AaxChoiceValue = "InstallAax";
constexpr const char* X86ChoiceValue = "InstallX86";

// Bits of Pages: the optional wizard pages that [Pages] switches on.
constexpr uint8_t pfVstPluginFolder = 1, pfDigiPluginFolder = 2, pfPersonalization = 4;
// Bits of AvailableShortcuts and SelectedShortcuts.
constexpr uint8_t scStartMenu = 1, scDesktop = 2;

class TSetupModel {
public:
    TSetupModel() = default;
    virtual ~TSetupModel() = default;
    TSetupModel(const TSetupModel&) = delete;
    TSetupModel& operator=(const TSetupModel&) = delete;

    std::string ApplicationDataFolder;
    uint8_t AvailableShortcuts = 0;
    std::string BundleItemName;
    std::vector<std::unique_ptr<TSetupBundleItem>> BundleItems;
    std::string BundleRegistryRoot;
    std::string BundleSelectDescription;
    std::string BundleSelectHeading;
    TStringList CallLibraries;
    std::string CompleteMessage;
    std::string CompleteProduct;
    std::string CompleteReadme;
    TStringList Components;
    TStringList ComponentsOptions;
    std::string DefaultFolder;
    std::string DigiPluginFolder;
    bool DigiPluginInstall = true;
    TStringList Folders;
    TStringList FoldersRegistry;
    TStringList GlobalRegistrySettings;
    bool IgnoreMinorVersion = true;
    std::string InstallDescription;
    TStringList InstalledFiles;
    std::string InstalledLocation;
    std::string InstalledOwner;
    std::string InstalledVersionKey;
    TProgramVersion InstalledVersion;
    bool IsBundle = false;
    bool IsInstalled = false;
    std::string LicenseText;
    std::string MyDocumentsFolder;
    std::string ProgramFolder;
    std::string OwnerName;
    std::string VersionKey;
    uint8_t Pages = 0;
    std::string PersonalizeInfo;
    std::string PersonalizeOwner;
    std::string ProductName;
    // Names the uninstall entry for every release, so that deployment tools
    // find the product by it; empty: the entry is named after the product
    // and its version.
    std::string ProductCode;
    std::string ProductSuffix;
    std::string Publisher;
    std::string RegistryRoot;
    TStringList RegistrySettings;
    TStringList Shortcuts;
    std::string ShortcutFolder;  // below the Start menu's programs, for its links
    uint8_t SelectedShortcuts = 0;
    // The links go into the Start menu and desktop of all users, not the
    // installing user's (a deployment tool runs Setup as SYSTEM).
    bool AllUsers = false;
    std::string VstPluginFolder;
    bool VstPluginInstall = true;
    bool Vst3Available = false;
    std::string Vst3PluginFolder;
    bool Vst3PluginInstall = true;
    std::string Vst3ItemList;
    // CLAP and AAX: 64-bit formats, each in its folder of Common Files,
    // switched as VST 3 is.
    std::string ClapPluginFolder;
    bool ClapPluginInstall = true;
    bool ClapAvailable = false;
    std::string AaxPluginFolder;
    bool AaxPluginInstall = true;
    bool AaxAvailable = false;
    // 32-bit VST 2 and VST 3 plug-ins beside the 64-bit ones, for 32-bit
    // hosts: the 32-bit programs' VST 3 folder and their VST 2 folder. Off
    // unless the user asks for them.
    std::string Vst3PluginFolder32;
    std::string VstPluginFolder32;
    bool X86PluginInstall = false;
    bool X86Available = false;

    // The setup data's version record and date.
    virtual const TProgramVersion& ProductVersion() const = 0;
    virtual int32_t SetupFileDate() const = 0;

    // Configuration.
    std::string FormatVersionKey(int32_t Major, int32_t Minor) const;
    std::string RegistryPath(const std::string& SubPath) const;
    uint8_t ComponentOptions(const std::string& ComponentName) const;

    // Variables.
    std::string ExpandText(const std::string& Text) const;
    std::string ExpandFolders(const std::string& Text, const TSetupBundleItem* Item) const;
    // Whether Text begins with a folder variable: only such a text, or one
    // that is a full path as written, can expand to a full path.
    bool StartsWithFolderVariable(const std::string& Text) const;
    std::string FullProductName() const;
    // The key of the Windows uninstall registration: ProductCode, else the
    // full product name, or the destination folder's name when that is
    // blank, with every "\" made "-" so that it names one key below the
    // list, never the list itself.
    std::string UninstallKeyName() const;
    // Letters, digits, ".", "-" and "_", at most 64, not punctuation alone:
    // a key name that every tool can write.
    static bool IsValidProductCode(const std::string& Code);
    std::string FolderValue(size_t Index) const;
    void FolderRegistryValue(size_t Index, const std::string& AVersionKey, std::string& ValueName,
                             std::string& KeyPath) const;
    void SplitRegistryPath(const std::string& Path, const std::string& AVersionKey,
                           const TSetupBundleItem* Item, std::string& ValueName,
                           std::string& KeyPath) const;
    // A [Shortcuts] value "Target[,Caption]": the link's file name without
    // ".lnk" (the caption with text variables expanded, else the target's
    // name without extension, made a valid file name) and the target with
    // folder variables expanded.
    void ShortcutLink(const std::string& Value, std::string& LinkName, std::string& Target) const;
    // The uninstaller that an installation into Folder writes: the first of
    // Uninst.exe, Uninst2.exe ... Uninst9.exe that holds this product's
    // uninstaller, else the first that is free, so that another product's
    // uninstaller in the same folder, and with it its registration, stays.
    // One that cannot be opened, with no free name before it, is taken as
    // before, and writing it fails. Empty when all nine are taken: nothing
    // there is replaced, and the Destination page refuses the folder.
    std::string UninstallerFile(const std::string& Folder) const;
    // The name and version of another product whose uninstaller Folder
    // holds as Uninst.exe; empty when none.
    std::string OtherProductIn(const std::string& Folder) const;
    std::string ProductFile() const;
    std::string ReadmeFile() const;

    // Bundles.
    size_t BundleItemCount() const { return BundleItems.size(); }
    TSetupBundleItem& BundleItem(size_t Index) const { return *BundleItems.at(Index); }

    // Destination and plug-in folders.
    void FindPreviousVersion();
    void FindProgramFolder();
    void FindDigiPluginFolder();
    void FindVstPluginFolder();
    void FindVst3PluginFolder();
    // The CLAP and AAX folders, whether the setup data has components for
    // them, and the formats that the earlier installation left out.
    void FindModernPluginFolders();
    // Whether the product carries CLAP, AAX or 32-bit plug-ins beside
    // 64-bit ones: the wizard then offers each format, and the choices are
    // kept for the next installation.
    bool HasModernFormats() const { return ClapAvailable || AaxAvailable || X86Available; }
    void FindOwnerName();
    bool HasVst3Components(const TSetupBundleItem* Item) const;
    // Whether a component with a destination that holds Variable has files,
    // in a bundle for any item.
    bool HasComponentsIn(const char* Variable) const;
    static bool IsVst3Destination(const std::string& Destination);
    void SetProgramFolder(const std::string& Path);
    // A target path ending in ".dll" (any case) ends in ".vst3" instead,
    // unless it lies in a bundle (a folder named "*.vst3"), whose files keep
    // their names.
    static void RenameForVst3(std::string& FileName);

    // The install run's plan (InstallPlan.cpp): what an installation with
    // the current answers does, in order.
    TInstallPlan PlanInstall() const;

protected:
    // The loading that follows reading the two files: the [Setup], [Pages],
    // [Complete] keys and list sections, the licence, the required-key check.
    void ApplySetupIni(const TStringList& IniLines, const TStringList& LicenseLines);
    void ReadBundleInfo(const TStringList& Lines);
    // Construction after the configuration is read: the expansions, bundle
    // items, the version key, the folders and the earlier installation.
    void CompleteConstruction();

    // What the uninstaller of Plan, which replaces the same product's, hands
    // on (InstallPlan.cpp): the lines of the earlier log to carry and those
    // left out, and the folders that other registered uninstallers of ours
    // created.
    void PlanCarry(TInstallPlan& Plan) const;
    // Of the carried lines, those that the copies replace by an item of the
    // other kind (InstallPlan.cpp).
    void PlanReplaced(TInstallPlan& Plan) const;
    // The uninstall key that a release without ProductCode writes.
    std::string NamedUninstallKey() const;

    // What the model asks of the system.
    virtual TStringList LoadBundleInfoLines() = 0;
    // A string value; false when the key or value is missing, unreadable or no string.
    virtual bool ReadRegistryString(TRegistryRoot Root, const std::string& Key, const char* Name,
                                    std::string& Value) const = 0;
    // Sub key names in registry order; false when the key cannot be opened.
    virtual bool ReadRegistrySubKeys(TRegistryRoot Root, const std::string& Key,
                                     TStringList& Names) const = 0;
    virtual bool FileExists(const std::string& Path) const = 0;
    virtual int64_t ComponentSize(const std::string& FolderName) const = 0;
    // The files and folders below a top-level folder of the setup data,
    // relative to it; a folder's path ends in a backslash.
    virtual TStringList ComponentPaths(const std::string& FolderName) const = 0;
    virtual std::string ProgramFilesFolder() const = 0;
    virtual std::string CommonFilesFolder() const = 0;
    // The shell's Common Files folder alone, empty when it gives none.
    virtual std::string ShellCommonFilesFolder() const = 0;
    // The 32-bit programs' Common Files (the same folder in a 32-bit
    // program), empty when the shell gives none.
    virtual std::string ShellCommonFilesX86Folder() const = 0;
    virtual std::string AppDataFolder() const = 0;
    virtual std::string DocumentsFolder() const = 0;
    // The user's Start menu programs and desktop folders, empty when the shell gives none.
    virtual std::string ProgramsFolder() const = 0;
    virtual std::string DesktopFolder() const = 0;
    // The same of all users, empty when the shell gives none.
    virtual std::string CommonProgramsFolder() const = 0;
    virtual std::string CommonDesktopFolder() const = 0;
    virtual bool CurrentUserName(std::string& Name) const = 0;
    virtual TUninstallerFile ReadUninstallerFile(const std::string& Path) const = 0;
    // Whether the file, folder or key that an install log line names exists.
    virtual bool LoggedItemExists(const std::string& Line) const = 0;
    // The links (*.lnk) directly in Folder whose target is Target, full paths.
    virtual TStringList LinksTo(const std::string& Folder, const std::string& Target) const = 0;
    // The entries of Windows' list of installed programs under
    // HKEY_LOCAL_MACHINE: each key's name, and the command of its
    // UninstallString without the quotes around it.
    virtual void ReadUninstallList(TStringList& Names, TStringList& Commands) const = 0;
};
