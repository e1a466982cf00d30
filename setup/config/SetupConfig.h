// The product's configuration: Setup.ini, the licence and BundleInfo.ini as
// the installer reads them. Loaded once when the model is built; nothing
// changes it afterwards.
#pragma once

#include "common/ProgramVersion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSetupModel;
using TStringList = std::vector<std::string>;

// One product of a bundle. Whether it is installed is an answer (TAnswers).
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
    std::string Name;
    std::string ProductName;
    TProgramVersion Version;
};

// Bits of Pages: the optional wizard pages that [Pages] switches on.
constexpr uint8_t pfVstPluginFolder = 1, pfDigiPluginFolder = 2, pfPersonalization = 4;
// Bits of AvailableShortcuts and SelectedShortcuts.
constexpr uint8_t scStartMenu = 1, scDesktop = 2;

struct TSetupConfig {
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
    // DefaultFolder with this release's major version: the destination's
    // folder below Program Files unless an earlier installation has one.
    std::string DefaultFolderOfVersion;
    TStringList Folders;
    TStringList FoldersRegistry;
    TStringList GlobalRegistrySettings;
    bool IgnoreMinorVersion = true;
    std::string InstallDescription;
    TStringList InstalledFiles;
    bool IsBundle = false;
    std::string LicenseText;
    std::string VersionKey;  // this release's key below RegistryRoot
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

    // The [Setup], [Pages], [Complete] keys and list sections, the licence,
    // the required-key check (SetupModel.cpp).
    void ApplySetupIni(const TStringList& IniLines, const TStringList& LicenseLines);
};
