// Setup.ini's table against its two readers: the model, which reads each key
// through the table (a key missing from it does not compile), and mksetup's
// name check, which warns of any name not in it. Here every entry of the
// table must change what the model loads, and a name one letter off must
// change nothing and draw the packer's warning.
#include "FakeModel.h"
#include "NameCheck.h"

#include "config/SetupSchema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Everything ApplySetupIni takes from Setup.ini. A field that the model
// loads from a new key belongs here too, or that key's test below fails.
std::vector<std::string> Loaded(const TSetupConfig& M)
{
    std::vector<std::string> Fields = {
        M.ProductName, M.ProductSuffix, M.ProductCode, M.Publisher, M.ShortcutFolder, M.RegistryRoot,
        M.InstallDescription, M.DefaultFolder, M.PersonalizeOwner, M.PersonalizeInfo, M.BundleSelectHeading,
        M.BundleSelectDescription, M.BundleRegistryRoot, M.BundleItemName, M.CompleteMessage, M.CompleteReadme,
        M.CompleteProduct, std::to_string(M.IsBundle), std::to_string(M.IgnoreMinorVersion),
        std::to_string(M.Pages), std::to_string(M.AvailableShortcuts)};
    for (const TStringList* List : {&M.InstalledFiles, &M.Folders, &M.FoldersRegistry, &M.Components,
                                    &M.ComponentsOptions, &M.CallLibraries, &M.RegistrySettings,
                                    &M.GlobalRegistrySettings, &M.Shortcuts}) {
        Fields.push_back("--");
        Fields.insert(Fields.end(), List->begin(), List->end());
    }
    return Fields;
}

// The required keys with Name=Value in Section, which replaces a required
// key of that name.
std::string IniWith(const std::string& Section, const std::string& Name = "", const std::string& Value = "")
{
    std::string Ini = "[Setup]\n";
    for (const char* Required : {"RegistryRoot=Software\\Brindle", "DefaultFolder=Brindle", "BundleRegistryRoot=B"})
        if (Section != "Setup" || Name.empty() || std::string(Required).rfind(Name + "=", 0) != 0)
            Ini += std::string(Required) + "\n";
    if (Section != "Setup")
        Ini += "[" + Section + "]\n";
    return Name.empty() ? Ini : Ini + Name + "=" + Value + "\n";
}

std::vector<std::string> LoadedFrom(const std::string& Ini)
{
    TFakeModel M;
    M.ApplySetupIni(SplitLines(Ini), {});
    return Loaded(M.Config());
}

std::vector<std::string> Warnings(const std::string& Ini)
{
    std::vector<std::string> Found;
    CheckNames(SplitLines(Ini), "Setup.ini", Found);
    return Found;
}

TEST(SetupSchema, EveryKeyIsReadByTheModelAndKnownToThePacker)
{
    const std::vector<std::string> Unchanged = LoadedFrom(IniWith("Setup"));
    for (const TIniKey& Key : SetupIniKeys) {
        const std::string Name = Key.Name;
        // A value that is not the default: the model must take it.
        const std::string Value = Key.Value == TIniValue::Switch ? (Key.Default[0] == '1' ? "0" : "1") : "Set9";
        const std::string Ini = IniWith(Key.Section, Name, Value);
        EXPECT_NE(LoadedFrom(Ini), Unchanged) << Ini;
        EXPECT_EQ(Warnings(Ini), std::vector<std::string>()) << Ini;

        // One letter off: the model ignores it, the packer says so.
        const std::string Slip = IniWith(Key.Section, Name.substr(1), Value);
        EXPECT_EQ(LoadedFrom(Slip), Unchanged) << Slip;
        const std::vector<std::string> Found = Warnings(Slip);
        ASSERT_EQ(Found.size(), 1u) << Slip;
        EXPECT_NE(Found[0].find("unknown key \"" + Name.substr(1) + "\" in [" + Key.Section + "]; did you mean \"" +
                                Name + "\"?"),
                  std::string::npos)
            << Found[0];
    }
}

TEST(SetupSchema, EveryListIsReadByTheModelAndKnownToThePacker)
{
    const std::vector<std::string> Unchanged = LoadedFrom(IniWith("Setup"));
    for (const TIniSection& Section : SetupIniSections) {
        if (Section.Kind == TIniSectionKind::Keys)
            continue;
        const std::string Ini = IniWith(Section.Name, "Desktop", "$ProgramFolder\\Echo.exe");
        EXPECT_NE(LoadedFrom(Ini), Unchanged) << Ini;
        for (const std::string& Warning : Warnings(Ini))
            EXPECT_EQ(Warning.find("section"), std::string::npos) << Warning;

        const std::string Slip = IniWith(std::string(Section.Name).substr(1), "Desktop", "$ProgramFolder\\Echo.exe");
        EXPECT_EQ(LoadedFrom(Slip), Unchanged) << Slip;
        const std::vector<std::string> Found = Warnings(Slip);
        ASSERT_EQ(Found.size(), 1u) << Slip;
        EXPECT_NE(Found[0].find("unknown section [" + std::string(Section.Name).substr(1) + "]"), std::string::npos)
            << Found[0];
    }
}

}  // namespace
