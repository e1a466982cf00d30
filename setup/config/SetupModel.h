// The installation model: the product's configuration, what detection finds
// on the machine (folders, an earlier installation, the formats carried) and
// the user's answers, each a value of its own, and the rules that expand
// their variables. Everything that asks the system (registry, shell folders,
// files, the setup data) goes through the virtual functions, which
// TSetupInstaller implements with Windows and tests with fixtures.
#pragma once

#include "Answers.h"
#include "MachineState.h"
#include "SetupConfig.h"
#include "common/ProgramVersion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TInstallPlan;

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

class TSetupModel {
public:
    TSetupModel() = default;
    virtual ~TSetupModel() = default;
    TSetupModel(const TSetupModel&) = delete;
    TSetupModel& operator=(const TSetupModel&) = delete;

    const TSetupConfig& Config() const { return FConfig; }
    const TMachineState& Machine() const { return FMachine; }
    const TAnswers& Answers() const { return FAnswers; }
    void SetAnswers(TAnswers Answers) { FAnswers = std::move(Answers); }

    // Detection (Detect.cpp): the earlier installation, the folders and the
    // formats that the setup data carries, into Machine(); the answers
    // start from them.
    void Detect();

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
    size_t BundleItemCount() const { return FConfig.BundleItems.size(); }
    const TSetupBundleItem& BundleItem(size_t Index) const { return *FConfig.BundleItems.at(Index); }

    // Whether the product carries CLAP, AAX or 32-bit plug-ins beside
    // 64-bit ones: the wizard then offers each format, and the choices are
    // kept for the next installation.
    bool HasModernFormats() const
    {
        return FMachine.ClapAvailable || FMachine.AaxAvailable || FMachine.X86Available;
    }
    bool HasVst3Components(const TSetupBundleItem* Item) const;
    // Whether a component with a destination that holds Variable has files,
    // in a bundle for any item.
    bool HasComponentsIn(const char* Variable) const;
    static bool IsVst3Destination(const std::string& Destination);
    // A target path ending in ".dll" (any case) ends in ".vst3" instead,
    // unless it lies in a bundle (a folder named "*.vst3"), whose files keep
    // their names.
    static void RenameForVst3(std::string& FileName);

    // What the answers' rules (AnswerRules.h) ask of the system.
    // Whether the folder and its missing parents can be created; leaves nothing behind.
    virtual bool CanCreateFolder(const std::string& Path) const = 0;
    virtual bool FolderExists(const std::string& Path) const = 0;
    // Whether two folder names name the same folder, as Windows compares them.
    virtual bool IsSameFolder(const std::string& A, const std::string& B) const = 0;

    // The install run's plan (InstallPlan.cpp): what an installation with
    // the current answers does, in order.
    TInstallPlan PlanInstall() const;

protected:
    // The configuration from the lines of Setup.ini and Setup.lic, then its
    // expansions, the bundle items, the version key and the default folder.
    void LoadConfiguration(const TStringList& IniLines, const TStringList& LicenseLines);
    // The loading of the two files alone, for the packer's checks.
    void ApplySetupIni(const TStringList& IniLines, const TStringList& LicenseLines)
    {
        FConfig.ApplySetupIni(IniLines, LicenseLines);
    }
    void ReadBundleInfo(const TStringList& Lines);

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

    TSetupConfig FConfig;
    TMachineState FMachine;
    TAnswers FAnswers;

private:
    // Detection's steps (Detect.cpp), in this order.
    void FindPreviousVersion();
    void FindProgramFolder();
    void FindPluginFolders();
    void FindAvailableFormats();
    void FindFormatChoices();
    void FindOwnerName();
};
