// Setup.ini's sections and keys: the model reads its keys through this
// table, and mksetup warns of every name that is not in it, so what the
// installer reads and what the packer accepts are one list.
#pragma once

#include <cstdint>
#include <string_view>

class TSetupIni;

// What a section's lines are, and so what the packer checks of their names.
enum class TIniSectionKind : uint8_t {
    Keys,              // the single-valued keys of SetupIniKeys
    List,              // lines taken whole, named freely
    LinkPlaces,        // lines taken whole, named StartMenu or Desktop
    ComponentOptions,  // lines taken whole, named as the [Components] lines
};

struct TIniSection {
    const char* Name;
    TIniSectionKind Kind;
};

enum class TIniValue : uint8_t {
    Text,
    Switch,  // decimal or hexadecimal, non-zero for on; no number reads as the default
};

enum class TIniNeed : uint8_t { Optional, Required, RequiredInBundle };

struct TIniKey {
    const char* Section;
    const char* Name;
    TIniValue Value;
    TIniNeed Need;
    const char* Default;  // a switch's is "0" or "1"
};

inline constexpr TIniSection SetupIniSections[] = {
    {"Setup", TIniSectionKind::Keys},
    {"Pages", TIniSectionKind::Keys},
    {"Complete", TIniSectionKind::Keys},
    {"Components", TIniSectionKind::List},
    {"ComponentsOptions", TIniSectionKind::ComponentOptions},
    {"InstalledFiles", TIniSectionKind::List},
    {"Folders", TIniSectionKind::List},
    {"FoldersRegistry", TIniSectionKind::List},
    {"CallLibraries", TIniSectionKind::List},
    {"RegistrySettings", TIniSectionKind::List},
    {"GlobalRegistrySettings", TIniSectionKind::List},
    {"Shortcuts", TIniSectionKind::LinkPlaces},
};

// The required keys in the order that a check names the first one missing.
inline constexpr TIniKey SetupIniKeys[] = {
    {"Setup", "ProductName", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "ProductSuffix", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "RegistryRoot", TIniValue::Text, TIniNeed::Required, ""},
    {"Setup", "DefaultFolder", TIniValue::Text, TIniNeed::Required, ""},
    {"Setup", "InstallDescription", TIniValue::Text, TIniNeed::Optional, "$ProductName"},
    {"Setup", "IgnoreMinorVersion", TIniValue::Switch, TIniNeed::Optional, "1"},
    {"Setup", "PersonalizeOwner", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "PersonalizeInfo", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "IsBundle", TIniValue::Switch, TIniNeed::Optional, "0"},
    {"Setup", "BundleRegistryRoot", TIniValue::Text, TIniNeed::RequiredInBundle, ""},
    {"Setup", "BundleItemName", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "BundleSelectHeading", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "BundleSelectDescription", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "Publisher", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "ShortcutFolder", TIniValue::Text, TIniNeed::Optional, ""},
    {"Setup", "ProductCode", TIniValue::Text, TIniNeed::Optional, ""},
    {"Pages", "VstPluginFolder", TIniValue::Switch, TIniNeed::Optional, "0"},
    {"Pages", "DigiPluginFolder", TIniValue::Switch, TIniNeed::Optional, "0"},
    {"Pages", "Personalization", TIniValue::Switch, TIniNeed::Optional, "0"},
    {"Complete", "Message", TIniValue::Text, TIniNeed::Optional,
     "$ProductName has been installed successfully. You can start $ProductName from the Start "
     "menu or the desktop. Please read the Readme.txt file for additional information."},
    {"Complete", "Readme", TIniValue::Text, TIniNeed::Optional, ""},
    {"Complete", "Product", TIniValue::Text, TIniNeed::Optional, ""},
};

// The table's entry of a key, or of a section that is a list; a name that
// the table lacks does not compile.
consteval const TIniKey& SetupIniKey(std::string_view Section, std::string_view Name)
{
    for (const TIniKey& Key : SetupIniKeys)
        if (Section == Key.Section && Name == Key.Name)
            return Key;
    throw "a key that Setup.ini's table lacks";
}

consteval const char* SetupIniList(std::string_view Name)
{
    for (const TIniSection& Section : SetupIniSections)
        if (Name == Section.Name && Section.Kind != TIniSectionKind::Keys)
            return Section.Name;
    throw "a list section that Setup.ini's table lacks";
}

// The entry of a section or key as written (letter case ignored); nullptr
// when the installer does not know it.
const TIniSection* FindSetupIniSection(std::string_view Name);
const TIniKey* FindSetupIniKey(std::string_view Section, std::string_view Name);

// The first required key that Ini lacks or leaves empty; nullptr when none.
const char* MissingSetupIniKey(const TSetupIni& Ini, bool IsBundle);
