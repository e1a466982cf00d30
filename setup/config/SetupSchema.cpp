/*
 * Looks up names in the constant tables of the header by linear search, ignoring ASCII letter
 * case, and finds the first required key that has no value.
 */
#include "SetupSchema.h"

#include "SetupIni.h"
#include "common/PathUtils.h"

const TIniSection* FindSetupIniSection(std::string_view Name)
{
    for (const TIniSection& Section : SetupIniSections)
        if (SameTextAscii(Section.Name, std::string(Name)))
            return &Section;
    return nullptr;
}

const TIniKey* FindSetupIniKey(std::string_view Section, std::string_view Name)
{
    for (const TIniKey& Key : SetupIniKeys)
        if (SameTextAscii(Key.Section, std::string(Section)) && SameTextAscii(Key.Name, std::string(Name)))
            return &Key;
    return nullptr;
}

const char* MissingSetupIniKey(const TSetupIni& Ini, bool IsBundle)
{
    // A RequiredInBundle key such as BundleRegistryRoot is read only when IsBundle is set;
    // optional keys are not read here.
    for (const TIniKey& Key : SetupIniKeys)
        if ((Key.Need == TIniNeed::Required || (IsBundle && Key.Need == TIniNeed::RequiredInBundle)) &&
            Ini.ReadString(Key).empty())
            return Key.Name;
    return nullptr;
}
