// The installation model's rules, with the system replaced by fixtures: the
// configuration syntax, variables, bundles, the earlier installation and the
// plug-in folders.
#include "common/Exceptions.h"
#include "common/TextUtils.h"
#include "config/FormatInteger.h"
#include "config/SetupIni.h"
#include "config/SetupModel.h"
#include "common/DateUtils.h"
#include "FakeModel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// ---- Configuration syntax -------------------------------------------------

TEST(SetupIni, SyntaxRules)
{
    // The text mixes \r\n, \r and \n line ends, so the results below also depend on SplitLines
    // treating each of them as the end of a line.
    const TSetupIni Ini(SplitLines(
        "ProductName=before any section\r\n"
        "  [ setup ]  \r\n"
        "\tProductName = Brindle Echo  \t\r\n"
        "; ProductName=comment\r\n"
        "productname=Brindle Echo 2\r"
        "InstallDescription=\n"
        "IsBundle=yes\n"
        "IgnoreMinorVersion=$0\n"
        "[Pages]\nVstPluginFolder=0x10\nDigiPluginFolder=-1\nPersonalization=0\n"
        "[Components]\nMain = $ProgramFolder\nMain=$VstPluginFolder\nNoEquals\n"
        "[components]\nVst=$VstPluginFolder\nVst=$ProgramFolder\n"
        "[GlobalRegistrySettings]\nPurchaseUrl=\n"));
    // Section and key names match whatever their case and outer blanks: "[ setup ]" answers to
    // "SETUP", and the later "productname" line replaces "ProductName".
    EXPECT_EQ(Ini.ReadString("SETUP", "ProductName", "x"), "Brindle Echo 2");  // last key wins
    EXPECT_EQ(Ini.ReadString("Setup", "InstallDescription", "default"), "");  // present and empty
    EXPECT_EQ(Ini.ReadString("Setup", "Missing", "default"), "default");
    // "yes" is asked for with both defaults, since one call alone could not tell a value read as
    // false from the default being handed back.
    EXPECT_FALSE(Ini.ReadBool("Setup", "IsBundle", false));      // no number: the default
    EXPECT_TRUE(Ini.ReadBool("Setup", "IsBundle", true));
    // From here the default passed is the opposite of the expected result, so a number that failed
    // to parse would show up as a failure. Zero is false in any notation; 0x10 and -1 are true
    // because they are not zero.
    EXPECT_FALSE(Ini.ReadBool("Setup", "IgnoreMinorVersion", true));  // $0
    EXPECT_TRUE(Ini.ReadBool("Pages", "VstPluginFolder", false));     // 0x10
    EXPECT_TRUE(Ini.ReadBool("Pages", "DigiPluginFolder", false));    // -1
    EXPECT_FALSE(Ini.ReadBool("Pages", "Personalization", true));
    // The second [Components] replaces the first; lines keep order and repeats.
    EXPECT_EQ(Ini.ReadSection("Components"), (TStringList{"Vst=$VstPluginFolder", "Vst=$ProgramFolder"}));
    // A key with nothing after the equals sign still counts as a line of its section, while a
    // section that is absent gives an empty list rather than an error.
    EXPECT_EQ(Ini.ReadSection("GlobalRegistrySettings"), TStringList{"PurchaseUrl="});
    EXPECT_TRUE(Ini.ReadSection("Shortcuts").empty());
}

// The first [Components] section of the test above is replaced before it can be read, so its kinds
// of line are checked here, where no second section follows.
TEST(SetupIni, ListLinesKeepRepeatsAndLinesWithoutEquals)
{
    // The blanks around "=" go when the line is stored: "Main = $ProgramFolder" comes back as
    // "Main=$ProgramFolder". A line without an equals sign is kept whole.
    const TSetupIni Ini(SplitLines("[Components]\nMain = $ProgramFolder\nMain=$VstPluginFolder\nNoEquals\n"));
    EXPECT_EQ(Ini.ReadSection("Components"),
              (TStringList{"Main=$ProgramFolder", "Main=$VstPluginFolder", "NoEquals"}));
    // Without an equals sign there is no name, so callers must be ready for an empty one. With
    // several, the first splits the line, and the value "b=c" keeps the rest.
    EXPECT_EQ(LineName("NoEquals"), "");
    EXPECT_EQ(LineValue("a=b=c"), "b=c");
}

TEST(SetupModel, LoadingAndRequiredKeys)
{
    TFakeModel M;
    // Keys placed straight after MinimalIni are read as [Setup] keys, so its text has to end
    // inside that section. Further sections may only come after such keys.
    M.Load(std::string(MinimalIni) +
           "InstallDescription=\nProductSuffix=LE\n[Shortcuts]\ndesktop=x\nStartMenu=y\n");
    EXPECT_EQ(M.Config().RegistryRoot, "\\Software\\Brindle\\Echo");
    EXPECT_EQ(M.Config().InstallDescription, "");
    EXPECT_TRUE(M.Config().IgnoreMinorVersion);
    // Two shortcut lines give 3, not 2: the value combines one flag for each shortcut and is not a
    // count.
    EXPECT_EQ(M.Config().AvailableShortcuts, 3);
    EXPECT_EQ(M.Config().LicenseText, "Licence\r\n");
    EXPECT_EQ(M.FullProductName(), "Brindle Echo 2.01 LE");
    // Only the first 43 characters are compared, which end inside the last word, so the rest of
    // the message can change without failing the test.
    EXPECT_EQ(M.Config().CompleteMessage.substr(0, 43), "Brindle Echo has been installed successfull");

    // Both RegistryRoot and DefaultFolder are required, and an empty value is as bad as a missing
    // key. The last two cases differ only in IsBundle: a bundle needs more than these keys, and
    // the bundle tests further down add BundleRegistryRoot.
    struct {
        const char* Ini;
        bool Loads;
    } Cases[] = {
        {"[Setup]\nRegistryRoot=\\Software\\X\nDefaultFolder=X\n", true},
        {"[Setup]\nDefaultFolder=X\n", false},
        {"[Setup]\nRegistryRoot=X\nDefaultFolder=\n", false},
        {"[Setup]\nRegistryRoot=X\nDefaultFolder=X\nIsBundle=1\n", false},
        {"[Setup]\nRegistryRoot=X\nDefaultFolder=X\nIsBundle=0\n", true},
    };
    for (const auto& C : Cases) {
        TFakeModel N;
        try {
            N.Load(C.Ini);
            // Reached only when Load did not throw, so a bad configuration that loads fails here,
            // and a good one that throws fails in the handler. Neither outcome can slip through.
            EXPECT_TRUE(C.Loads) << C.Ini;
        } catch (const Exception& E) {
            EXPECT_FALSE(C.Loads) << C.Ini;
            // Each rejected case gives this same text, whichever key is at fault.
            EXPECT_EQ(E.Message, "Invalid configuration in Setup.ini");
        }
    }
}

TEST(SetupModel, VersionKeysAndComponentOptions)
{
    TFakeModel M;
    // The version must be set before Load, which works out Config().VersionKey from it.
    M.Version.SetAsString("2.10");
    M.Load(std::string(MinimalIni) + "IgnoreMinorVersion=0\n[ComponentsOptions]\nMain=NoOverwrite\nVst=nooverwrite\n");
    // With minor versions counted, 2.10 is filed under "2.1". Model D below leaves the setting of
    // MinimalIni in place, so its minor part becomes 0 and the same 2.10 is filed under "2.0", as
    // 2.00 would be.
    EXPECT_EQ(M.Config().VersionKey, "2.1");
    EXPECT_EQ(M.RegistryPath(M.Config().VersionKey), "\\Software\\Brindle\\Echo\\2.1");
    // Component names and option words are compared with their case, unlike section and key names:
    // "main" finds nothing, and "nooverwrite" is not taken as the option. Both give 0, no options.
    EXPECT_EQ(M.ComponentOptions("Main"), 1);
    EXPECT_EQ(M.ComponentOptions("main"), 0);
    EXPECT_EQ(M.ComponentOptions("Vst"), 0);
    TFakeModel D;
    D.Version.SetAsString("2.10");
    D.Load(MinimalIni);
    EXPECT_EQ(D.Config().VersionKey, "2.0");
}

TEST(FormatInteger, DirectivesAndErrors)
{
    // There is a single argument, at index 0. "%d %d" uses it up and then asks for index 1, "%1:d"
    // asks for index 1 outright, and "%*d" spends it on the width and has none left for the value.
    // An unknown type or an unfinished directive gives the other message, which quotes the whole
    // format.
    struct {
        const char* Format;
        int32_t Arg;
        const char* Expected;  // nullptr: error text follows
        const char* Error;
    } Cases[] = {
        {"Brindle\\Echo %d", 2, "Brindle\\Echo 2", nullptr},
        {"Echo %3d", 2, "Echo   2", nullptr},
        {"Echo %-3d|", 2, "Echo 2  |", nullptr},
        {"Echo %.3d", 2, "Echo 002", nullptr},
        {"Echo %0:d", 2, "Echo 2", nullptr},
        {"100%% Echo %d", 2, "100% Echo 2", nullptr},
        {"No directive", 2, "No directive", nullptr},
        {"Echo %D", 7, "Echo 7", nullptr},
        {"Echo %s", 2, nullptr, "Format 'Echo %s' invalid or incompatible with argument"},
        {"Echo %x%", 2, nullptr, "Format 'Echo %x%' invalid or incompatible with argument"},
        {"100%", 2, nullptr, "Format '100%' invalid or incompatible with argument"},
        {"%d %d", 2, nullptr, "No argument for format '%d %d'"},
        {"%1:d", 2, nullptr, "No argument for format '%1:d'"},
        {"%*d", 2, nullptr, "No argument for format '%*d'"},
        {"%n", 2, nullptr, "Format '%n' invalid or incompatible with argument"},
    };
    for (const auto& C : Cases) {
        try {
            // "(error)" and "(no error)" are texts that no case expects, so a format that should
            // fail but returns, or the reverse, shows up as a mismatch.
            EXPECT_EQ(FormatInteger(C.Format, C.Arg), C.Expected ? C.Expected : "(error)") << C.Format;
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message, C.Error ? C.Error : "(no error)") << C.Format;
        }
    }
    // One wide directive is fine; repeated through its index, it must not
    // grow into hundreds of megabytes.
    EXPECT_EQ(FormatInteger("%0:1000000d", 2).size(), 1000000u);
    // The explicit index 0 uses the same argument over and over, so running out of arguments never
    // stops this format. 300 directives of 1,000,000 characters would make 300 million, so the
    // total length needs a limit of its own.
    std::string Repeated;
    for (int I = 0; I < 300; ++I)
        Repeated += "%0:1000000d";
    EXPECT_THROW(FormatInteger(Repeated, 2), EConvertError);
}

// ---- Variables ------------------------------------------------------------

TEST(SetupModel, ExpandText)
{
    TFakeModel M;
    // PersonalizeInfo and InstallDescription each hold another variable, to show that the order of
    // replacement decides whether the inner one is expanded.
    M.Load(std::string(MinimalIni) + "PersonalizeInfo=Hello $ProductName\nInstallDescription=the help of $BundleSelectHeading\nBundleSelectHeading=Heading\n");
    // Each variable has its turn in a fixed order. $InstallDescription is inserted before
    // $BundleSelectHeading has its turn, so the heading inside it expands, while $PersonalizeInfo
    // comes too late for $ProductName. Names match with their case, and an unknown one stays as
    // written.
    struct {
        const char *In, *Out;
    } Cases[] = {
        {"$productname", "$productname"},
        {"$ProductName and $ProductName", "Brindle Echo and Brindle Echo"},
        {"$FullProductName", "Brindle Echo 2.01"},
        {"v$ProductVersion", "v2.01"},
        {"$PersonalizeInfo", "Hello $ProductName"},  // inserted after $ProductName was replaced
        {"$InstallDescription", "the help of Heading"},
        {"$Undeclared stays", "$Undeclared stays"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(M.ExpandText(C.In), C.Out) << C.In;
    // The change is made after Load, so ExpandText has to read the configuration at each call. A
    // known variable with an empty value disappears from the text instead of staying like an
    // unknown one.
    M.Config().PersonalizeInfo.clear();
    EXPECT_EQ(M.ExpandText("identify yourself. $PersonalizeInfo"), "identify yourself. ");
    M.Config().IsBundle = true;
    // A bundle has no single product version to show, so its full name leaves the version out.
    EXPECT_EQ(M.ExpandText("$FullProductName"), "Brindle Echo");
}

TEST(SetupModel, UninstallKeyNameIsOneKeyBelowTheList)
{
    // A backslash in the name would make a key below a key, so it becomes "-". A product that is
    // no bundle gets its version added. When the name is blank, the suffix serves, and failing
    // that the last part of the program folder, "Echo 2".
    const struct {
        const char* Name;
        const char* Suffix;
        bool Bundle;
        const char* Key;
    } Cases[] = {
        {"Brindle Echo", "", false, "Brindle Echo 2.01"},
        {"Brindle Bundle", "", true, "Brindle Bundle"},
        {"Brindle\\Echo", "", false, "Brindle-Echo 2.01"},
        {"..\\..\\Run", "", true, "..-..-Run"},
        {"", "", true, "Echo 2"},  // nothing to name it by but its folder
        {"  ", "", true, "Echo 2"},
        {"", "Demo", true, "Demo"},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        M.Load(MinimalIni);
        M.Config().ProductName = C.Name;
        M.Config().ProductSuffix = C.Suffix;
        M.Config().IsBundle = C.Bundle;
        // The trailing backslash must not count as an empty last folder, or the fallback cases
        // would still have no name.
        M.Answers().SetProgramFolder("C:\\Program Files\\Brindle\\Echo 2\\");
        EXPECT_EQ(M.UninstallKeyName(), C.Key) << C.Name;
    }
    // A product code names it for every release.
    TFakeModel Coded;
    // With a product code the version stays out of the key name, so a later release with the same
    // code arrives at the same key.
    Coded.Load(std::string(MinimalIni) + "ProductCode=Brindle.Echo\n");
    EXPECT_EQ(Coded.UninstallKeyName(), "Brindle.Echo");
    // Refused are blanks, backslashes, quotes, bytes outside ASCII, and a code of nothing but
    // dots, though single dots are allowed. The last literal is in two pieces because a hex escape
    // takes in every hex digit that follows, and "c" is one.
    for (const char* Code : {"Brindle Echo", "Echo\\2", "..", "\"x\"", "\xe9" "cho"})
        EXPECT_FALSE(TSetupModel::IsValidProductCode(Code)) << Code;
    EXPECT_TRUE(TSetupModel::IsValidProductCode("Brindle.Echo_2-x"));
    // A bad product code stops the loading altogether; it is not dropped in favour of the name.
    EXPECT_THROW(TFakeModel().Load(std::string(MinimalIni) + "ProductCode=Brindle Echo\n"), Exception);
}

TEST(SetupModel, ExpandFolders)
{
    TFakeModel M;
    // Data refers to Later, which is listed after it, and still expands fully: replacing %Data
    // brings in %Later before the turn of Later comes. Presets stands before Pre, which matters
    // for the search further down.
    M.Load(std::string(MinimalIni) +
           "[Folders]\nPresets=$ApplicationData\\Brindle\\Presets\nPre=P:\\Short\nData=%Later\\Data\nLater=D:\\Later\n");
    // The folder ends in a backslash here, but the results have no doubled one, so the ending is
    // removed before the text is inserted.
    M.Answers().ProgramFolder = "C:\\Program Files\\Brindle\\Echo 2\\";
    M.Answers().VstPluginFolder = "C:\\VST";
    TSetupBundleItem Item(M, "Echo", "2.01", "Brindle Echo");
    // $ProgramFolder is replaced only where it first occurs, whereas $BundleItem is replaced at
    // each place. Without an item, a text that names one gives an empty result as a whole:
    // "$BundleItem\x" becomes "", not "\x".
    struct {
        const char* In;
        const TSetupBundleItem* Item;
        const char* Out;
    } Cases[] = {
        {"$ProgramFolder\\Readme.txt", nullptr, "C:\\Program Files\\Brindle\\Echo 2\\Readme.txt"},
        {"$ProgramFolder\\a;$ProgramFolder\\b", nullptr, "C:\\Program Files\\Brindle\\Echo 2\\a;$ProgramFolder\\b"},
        {"$Vst3ProgramFolder", nullptr, "C:\\Program Files\\Brindle\\Echo 2"},
        {"$Vst3PluginFolder", nullptr, "C:\\Program Files\\Common Files\\VST3"},
        {"$DigiPluginFolder", nullptr, "C:\\Program Files\\Common Files\\Digidesign\\DAE\\Plug-Ins"},
        {"$ClapPluginFolder\\Brindle", nullptr, "C:\\Program Files\\Common Files\\CLAP\\Brindle"},
        {"$AaxPluginFolder", nullptr, "C:\\Program Files\\Common Files\\Avid\\Audio\\Plug-Ins"},
        {"%Presets\\Factory", nullptr, "C:\\Users\\me\\AppData\\Brindle\\Presets\\Factory"},
        {"%Pre\\x", nullptr, "P:\\Short\\x"},
        {"%Data", nullptr, "D:\\Later\\Data"},
        {"$BundleItemProductName", nullptr, ""},
        {"$BundleItem\\x", nullptr, ""},
        {"$BundleItemProductName/$BundleItem/$BundleItem", &Item, "Brindle Echo/Echo/Echo"},
        {"$Undeclared", nullptr, "$Undeclared"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(M.ExpandFolders(C.In, C.Item), C.Out) << C.In;

    // A format that is turned off empties the whole result, not just the variable; otherwise "\x"
    // would remain and look like a path. An empty folder with the format turned on does the same.
    M.Answers().VstPluginInstall = false;
    EXPECT_EQ(M.ExpandFolders("$VstPluginFolder\\x", nullptr), "");
    M.Answers().VstPluginInstall = true;
    M.Answers().VstPluginFolder.clear();
    EXPECT_EQ(M.ExpandFolders("$VstPluginFolder", nullptr), "");
    // $Vst3ProgramFolder stands for the program folder but obeys the VST 3 switch, so it goes
    // empty together with $Vst3PluginFolder.
    M.Answers().Vst3PluginInstall = false;
    EXPECT_EQ(M.ExpandFolders("$Vst3ProgramFolder", nullptr), "");
    // A name that begins a later one matches inside it: plain text search.
    M.Config().Folders = {"Pre=P:\\Short", "Presets=X"};
    // With Pre now listed first, "%Pre" is replaced inside "%Presets" and leaves "sets" behind:
    // "P:\Short" plus "sets\Factory". In [Folders], a longer name must therefore stand before one
    // that begins it.
    EXPECT_EQ(M.ExpandFolders("%Presets\\Factory", nullptr), "P:\\Shortsets\\Factory");
    EXPECT_EQ(M.ExpandFolders("$Vst3PluginFolder", nullptr), "");
    M.Answers().DigiPluginInstall = false;
    EXPECT_EQ(M.ExpandFolders("$DigiPluginFolder", nullptr), "");
    M.Answers().ClapPluginInstall = false;
    EXPECT_EQ(M.ExpandFolders("$ClapPluginFolder\\Brindle", nullptr), "");
    // AAX still expands although VST 3, Digi and CLAP are off by now: its switch is separate from
    // theirs.
    EXPECT_NE(M.ExpandFolders("$AaxPluginFolder", nullptr), "");
    M.Answers().AaxPluginInstall = false;
    EXPECT_EQ(M.ExpandFolders("$AaxPluginFolder", nullptr), "");
}

TEST(SetupModel, ShortcutLinks)
{
    TFakeModel M;
    M.Load(std::string(MinimalIni) + "[Folders]\nPresets=P:\\Presets\n");
    M.Answers().ProgramFolder = "C:\\Echo\\";
    M.Answers().VstPluginInstall = false;
    // The value is a target, a comma and a caption, each trimmed. A missing or blank caption is
    // made from the file name of the target without its extension. Each forbidden character
    // becomes one underscore: the six signs and the tab before "D" give seven.
    const struct {
        const char *Value, *LinkName, *Target;
    } Cases[] = {
        {"$ProgramFolder\\Readme.txt,$ProductName Readme", "Brindle Echo Readme", "C:\\Echo\\Readme.txt"},
        {"$ProgramFolder\\Readme.txt", "Readme", "C:\\Echo\\Readme.txt"},
        {" %Presets , Presets ", "Presets", "P:\\Presets"},
        {"$ProgramFolder\\Readme.txt,  ", "Readme", "C:\\Echo\\Readme.txt"},
        // Characters that a file name cannot hold: ":" would make a stream
        // of a file "Brindle", the others a link that cannot be saved.
        {"$ProgramFolder\\a.txt,$ProductName: A/B\\C*?\"<>|\tD", "Brindle Echo_ A_B_C_______D", "C:\\Echo\\a.txt"},
        {"$VstPluginFolder\\Echo.dll,Echo", "Echo", ""},
        {",Nothing", "Nothing", ""},
    };
    for (const auto& C : Cases) {
        std::string LinkName, Target;
        // The name is filled in even when the target expands to nothing, as with VST turned off
        // here, so it is an empty Target that tells there is nothing to link to.
        M.ShortcutLink(C.Value, LinkName, Target);
        EXPECT_EQ(LinkName, C.LinkName) << C.Value;
        EXPECT_EQ(Target, C.Target) << C.Value;
    }
}

// Two products in one folder: each keeps an uninstaller of its own.
TEST(SetupModel, UninstallerFileOfEachProductInAFolder)
{
    TFakeModel M;
    M.Load(MinimalIni);
    const std::string F = "C:\\Shared\\";
    // Builds an uninstaller that can be read and names its product. Such a file is told apart by
    // product name, not version: 1.00 and 2.00 both count as belonging to the product being
    // installed.
    auto Of = [](const char* Product, const char* Version) {
        TUninstallerFile File;
        File.Exists = File.Readable = true;
        File.ProductName = Product;
        File.Version.SetAsString(Version);
        return File;
    };
    TUninstallerFile Foreign;  // no uninstall data of ours
    Foreign.Exists = true;
    TUninstallerFile Held;  // cannot be opened: writing it fails as before
    Held.Exists = Held.Held = true;
    // The product's own file is looked for first, even past a free name: with Uninst3.exe free,
    // Uninst4.exe is still found. Failing that, the first free name is used. A held file met
    // before either ends the search and is returned. OtherProductIn reports Reverb when it has
    // Uninst.exe, but not when it has Uninst2.exe behind a foreign file.
    const struct {
        std::map<std::string, TUninstallerFile> Files;
        const char *File, *Other;
    } Cases[] = {
        {{}, "Uninst.exe", ""},
        {{{"Uninst.exe", Of("Brindle Echo", "1.00")}}, "Uninst.exe", ""},
        {{{"Uninst.exe", Of("Brindle Reverb", "1.10")}}, "Uninst2.exe", "Brindle Reverb 1.10"},
        {{{"Uninst.exe", Of("Brindle Reverb", "1.10")}, {"Uninst2.exe", Of("Brindle Echo", "2.00")}},
         "Uninst2.exe", "Brindle Reverb 1.10"},
        {{{"Uninst.exe", Of("Brindle Reverb", "1.10")}, {"Uninst2.exe", Foreign}, {"Uninst4.exe", Of("Brindle Echo", "2.00")}},
         "Uninst4.exe", "Brindle Reverb 1.10"},
        {{{"Uninst.exe", Foreign}, {"Uninst2.exe", Of("Brindle Reverb", "1.10")}}, "Uninst3.exe", ""},
        {{{"Uninst.exe", Held}, {"Uninst2.exe", Of("Brindle Echo", "2.00")}}, "Uninst.exe", ""},
        // Its own uninstaller again after the other product's went.
        {{{"Uninst2.exe", Of("Brindle Echo", "2.00")}}, "Uninst2.exe", ""},
        // A held file is passed over after a free name.
        {{{"Uninst.exe", Of("Brindle Reverb", "1.10")}, {"Uninst3.exe", Held}}, "Uninst2.exe", "Brindle Reverb 1.10"},
    };
    for (const auto& C : Cases) {
        // One model serves all cases, so files left from the case before would change the result.
        M.Uninstallers.clear();
        for (const auto& [Name, File] : C.Files)
            M.Uninstallers[F + Name] = File;
        EXPECT_EQ(M.UninstallerFile(F), F + C.File) << C.File;
        // The folder is given without its final backslash here and with it in the line above; both
        // forms must lead to the same files.
        EXPECT_EQ(M.OtherProductIn("C:\\Shared"), C.Other) << C.File;
    }
    // Fills all nine names, Uninst.exe and Uninst2.exe to Uninst9.exe, with foreign files. There
    // is no tenth, so the result is empty, and a caller has to expect that.
    for (int N = 1; N <= 9; ++N)
        M.Uninstallers[F + "Uninst" + (N > 1 ? std::to_string(N) : "") + ".exe"] = Foreign;
    EXPECT_EQ(M.UninstallerFile(F), "");
}

TEST(SetupModel, FoldersValueWithoutSwitchedOffTestCarriesVariables)
{
    TFakeModel M;
    // Written directly in the text, $VstPluginFolder would empty the result while VST is off. Here
    // it arrives only through %Plug.
    M.Load(std::string(MinimalIni) + "[Folders]\nPlug=$VstPluginFolder\\Sub\n");
    M.Answers().VstPluginFolder = "C:\\VST";
    M.Answers().VstPluginInstall = false;
    // Only the text passed in is tested; a variable from a [Folders] value expands.
    EXPECT_EQ(M.ExpandFolders("%Plug", nullptr), "C:\\VST\\Sub");
}

TEST(SetupModel, SplitRegistryPath)
{
    TFakeModel M;
    M.Load(std::string(MinimalIni) + "IsBundle=1\nBundleRegistryRoot=Software\\Brindle\n");
    TSetupBundleItem Item(M, "Echo", "3.10", "Brindle Echo");
    // The part after the last backslash is the value name, the rest goes below the product's key
    // and version. With $BundleItem the key is built from BundleRegistryRoot and the item's own
    // version, so 3.10 gives "3.0" and the "2.0" passed in is not used. An item with a path that
    // does not mention it leaves the key empty.
    struct {
        const char* Path;
        const TSetupBundleItem* Item;
        const char *Value, *Key;
    } Cases[] = {
        {"Options\\LastPreset", nullptr, "LastPreset", "\\Software\\Brindle\\Echo\\2.0\\Options"},
        {"Owner", nullptr, "Owner", "\\Software\\Brindle\\Echo\\2.0"},
        {"", nullptr, "", "\\Software\\Brindle\\Echo\\2.0"},
        {"$BundleItem\\Path", &Item, "Path", "\\Software\\Brindle\\Echo\\3.0"},
        {"Owner", &Item, "Owner", ""},
    };
    for (const auto& C : Cases) {
        std::string Value, Key;
        M.SplitRegistryPath(C.Path, "2.0", C.Item, Value, Key);
        EXPECT_EQ(Value, C.Value) << C.Path;
        EXPECT_EQ(Key, C.Key) << C.Path;
    }
}

// ---- Earlier installation and folders -------------------------------------

class PreviousVersionTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so what one test changes in the model
    // does not reach the next.
    TFakeModel M;
    void SetUp() override
    {
        // Keys in these maps are written in lower case and without the leading backslash of
        // RegistryRoot. "Backup" is a subkey that is no version and must be passed over. One
        // Location ends in a backslash and the other does not, since both forms have to work.
        M.SubKeys["M\\software\\brindle\\echo"] = {"1.0", "2.0", "Backup"};
        M.Registry["M\\software\\brindle\\echo\\1.0"] = {{"VersionString", "1.02"}, {"Location", "C:\\Old\\Echo 1"}};
        M.Registry["M\\software\\brindle\\echo\\2.0"] = {{"VersionString", "2.00"}, {"Location", "D:\\Echo 2\\"}};
    }
    // Sets the version first, because Load compares the versions it finds with it. Extra continues
    // [Setup] until it opens a section of its own.
    void Load(const char* Version, const std::string& Extra = "")
    {
        M.Version.SetAsString(Version);
        M.Load(std::string(MinimalIni) + Extra);
    }
};

TEST_F(PreviousVersionTest, SameMajorUpgradeTakesTheEarlierFolder)
{
    Load("2.01");
    EXPECT_TRUE(M.Machine().IsInstalled);
    EXPECT_EQ(M.Machine().InstalledVersion.AsString(), "2.00");
    // Both 1.0 and 2.0 are on record; the highest version that is not of a later major version is
    // taken.
    EXPECT_EQ(M.Machine().InstalledVersionKey, "2.0");
    EXPECT_EQ(M.Answers().ProgramFolder, "D:\\Echo 2\\");
    EXPECT_EQ(M.Machine().InstalledLocation, "D:\\Echo 2\\");
}

TEST_F(PreviousVersionTest, LaterMajorVersionsAreIgnored)
{
    Load("1.05");
    EXPECT_EQ(M.Machine().InstalledVersion.AsString(), "1.02");
    // The stored location had no final backslash; it is added when the folder is taken over.
    EXPECT_EQ(M.Answers().ProgramFolder, "C:\\Old\\Echo 1\\");
}

TEST_F(PreviousVersionTest, NewMajorVersionKeepsItsDefaultFolder)
{
    Load("3.00");
    EXPECT_TRUE(M.Machine().IsInstalled);
    // An earlier major version counts as installed, but its folder is only remembered in
    // InstalledLocation. The new version goes to its default folder, which carries its own major
    // number.
    EXPECT_EQ(M.Answers().ProgramFolder, "C:\\Program Files\\Brindle\\Echo 3");
    EXPECT_EQ(M.Machine().InstalledLocation, "D:\\Echo 2\\");
}

TEST_F(PreviousVersionTest, InstalledFilesMustExist)
{
    // The name of such a line is a major version and its value a file that must exist in that
    // installation's folder. Echo.dll is not there yet, so version 2 does not count.
    Load("2.01", "[InstalledFiles]\n2=Echo.dll\n");
    EXPECT_FALSE(M.Machine().IsInstalled);
    EXPECT_EQ(M.Machine().InstalledVersion.AsString(), "2.00");  // kept, but does not count
    EXPECT_EQ(M.Answers().ProgramFolder, "C:\\Program Files\\Brindle\\Echo 2");

    // N is the same model under another name, with version 2.01 still set. Loading again has to
    // replace the results of the first Load.
    TFakeModel& N = M;
    N.Files.insert("D:\\Echo 2\\Echo.dll");
    // The line for version 1 names a file that does not exist, which does no harm: only the line
    // for the version found is tested.
    N.Load(std::string(MinimalIni) + "[InstalledFiles]\n2=Echo.dll\n1=Other.dll\n");
    EXPECT_TRUE(N.Machine().IsInstalled);
    EXPECT_EQ(N.Answers().ProgramFolder, "D:\\Echo 2\\");
}

TEST_F(PreviousVersionTest, SubKeyNameStandsInForAMissingVersionString)
{
    // Both assignments replace what SetUp stored, which is how VersionString goes missing. The
    // subkey name "2.0" is then read as version 2.00.
    M.SubKeys["M\\software\\brindle\\echo"] = {"2.0", "Backup"};
    M.Registry["M\\software\\brindle\\echo\\2.0"] = {{"Location", "E:\\E2"}};
    Load("2.01");
    EXPECT_TRUE(M.Machine().IsInstalled);
    EXPECT_EQ(M.Machine().InstalledVersion.AsString(), "2.00");
    EXPECT_EQ(M.Answers().ProgramFolder, "E:\\E2\\");  // no [InstalledFiles] line: no file test
}

TEST_F(PreviousVersionTest, NoProductKey)
{
    // Only the list of subkeys is cleared. The values stay in the fixture, so this also shows that
    // the search starts from that list. With nothing found, the version reads 0.00.
    M.SubKeys.clear();
    Load("2.01");
    EXPECT_FALSE(M.Machine().IsInstalled);
    EXPECT_EQ(M.Answers().ProgramFolder, "C:\\Program Files\\Brindle\\Echo 2");
    EXPECT_EQ(M.Machine().InstalledVersion.AsString(), "0.00");
}

TEST_F(PreviousVersionTest, StoredFoldersAndOwnerCarryOverWithinAMajorVersion)
{
    M.Registry["U\\software\\brindle\\echo\\2.0\\paths"] = {{"Presets", "P:\\Mine"}};
    M.Registry["U\\software\\brindle\\echo\\2.0"] = {{"Owner", "Ann"}};
    // PersonalizeOwner names the registry value that holds the owner. [FoldersRegistry] ties a
    // folder to the place it is stored in, and its name matches whatever the case: "presets"
    // serves Presets.
    const std::string Extra = "PersonalizeOwner=Owner\n[Folders]\nPresets=$Documents\\Presets\nOther=X:\\Other\n"
                              "[FoldersRegistry]\npresets=Paths\\Presets\n";
    Load("2.01", Extra);
    // The index follows the order of the [Folders] lines, so 0 is Presets. The stored path is
    // returned with a backslash added.
    EXPECT_EQ(M.FolderValue(0), "P:\\Mine\\");
    EXPECT_EQ(M.FolderValue(1), "X:\\Other");  // no [FoldersRegistry] line: default value, unset
    EXPECT_EQ(M.Answers().OwnerName, "Ann");
    EXPECT_EQ(M.Machine().InstalledOwner, "Ann");

    // A stored folder that is no full path would put files wherever Setup runs.
    for (const char* Stored : {"Mine", "\\Mine", "P:Mine", ""}) {
        // The registry changes after Load and the result follows, so FolderValue reads it at each
        // call. "\Mine" depends on the current drive and "P:Mine" on the current folder of drive
        // P, so neither is a full path.
        M.Registry["U\\software\\brindle\\echo\\2.0\\paths"] = {{"Presets", Stored}};
        EXPECT_EQ(M.FolderValue(0), "$Documents\\Presets") << Stored;
    }

    TFakeModel& N = M;
    // With a new major version the stored folder no longer applies, though it is still in the
    // registry.
    N.Version.SetAsString("3.00");
    N.Load(std::string(MinimalIni) + Extra);
    EXPECT_EQ(N.FolderValue(0), "$Documents\\Presets");
    EXPECT_EQ(N.Answers().OwnerName, "Ann");  // the owner comes from any earlier installation
    // Two sources have to go before the owner is empty: the user name of the system and the
    // earlier installation. The Owner value is still stored, but without subkeys no installation
    // leads to it.
    N.HasUserName = false;
    N.SubKeys.clear();
    N.Load(std::string(MinimalIni) + Extra);
    EXPECT_EQ(N.Answers().OwnerName, "");
}

TEST(SetupModel, PluginFolders)
{
    TFakeModel M;
    M.Registry["M\\software\\vst"] = {{"VstPluginsPath", "C:\\Steinberg\\VstPlugins"}};
    M.Load(MinimalIni);
    EXPECT_EQ(M.Answers().VstPluginFolder, "C:\\Steinberg\\VstPlugins");
    EXPECT_EQ(M.Answers().DigiPluginFolder, "C:\\Program Files\\Common Files\\Digidesign\\DAE\\Plug-Ins");
    EXPECT_EQ(M.Answers().Vst3PluginFolder, "C:\\Program Files\\Common Files\\VST3");
    EXPECT_EQ(M.Answers().ClapPluginFolder, "C:\\Program Files\\Common Files\\CLAP");
    EXPECT_EQ(M.Answers().AaxPluginFolder, "C:\\Program Files\\Common Files\\Avid\\Audio\\Plug-Ins");
    EXPECT_EQ(M.Machine().ApplicationDataFolder, "C:\\Users\\me\\AppData");
    TFakeModel N;
    // Without a common files folder the remaining part stands alone, with no backslash in front.
    // VST 2 has no default to fall back on, so it stays empty when no host has registered one.
    N.ShellCommonFiles.clear();
    N.Load(MinimalIni);
    EXPECT_EQ(N.Answers().Vst3PluginFolder, "VST3");
    EXPECT_EQ(N.Answers().VstPluginFolder, "");
}

// The VST 2 folder chosen for the earlier installation, unless a host names one.
TEST(SetupModel, RememberedVstFolder)
{
    const struct {
        const char* Name;
        const char* HostFolder;  // null: none registered
        const char* Remembered;  // null: none stored
        const char* Wanted;
    } Cases[] = {
        {"remembered", nullptr, "D:\\Plug-ins", "D:\\Plug-ins"},
        {"the host's wins", "C:\\VstPlugins", "D:\\Plug-ins", "C:\\VstPlugins"},
        {"neither", nullptr, nullptr, ""},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        M.SubKeys["M\\software\\brindle\\echo"] = {"2.0"};
        // This assignment replaces all values of the key, so the remembered folder can only be
        // added after it.
        M.Registry["M\\software\\brindle\\echo\\2.0"] = {{"VersionString", "2.00"}, {"Location", "D:\\Echo 2\\"}};
        if (C.Remembered)
            M.Registry["M\\software\\brindle\\echo\\2.0"]["VstPluginFolder"] = C.Remembered;
        if (C.HostFolder)
            M.Registry["M\\software\\vst"] = {{"VstPluginsPath", C.HostFolder}};
        M.Load(MinimalIni);
        EXPECT_EQ(M.Answers().VstPluginFolder, C.Wanted) << C.Name;
    }
}

// The formats left out by the earlier installation of a product with CLAP
// or AAX plug-ins start turned off; a product without them keeps today's
// answers whatever the key holds.
TEST(SetupModel, RememberedFormatChoices)
{
    // The second product has the same stored values but ignores them: CLAP and AAX stay on despite
    // "0", and 32-bit plug-ins stay off despite "1". Those are the answers a first installation
    // starts with.
    const struct {
        const char* Name;
        const char* Components;
        bool Vst3, Clap, Aax, X86;
    } Cases[] = {
        {"with CLAP and AAX", "Vst3=$Vst3PluginFolder\nClap=$ClapPluginFolder\nAax=$AaxPluginFolder\n", true, false,
         false, true},
        {"without them", "Vst3=$Vst3PluginFolder\n", true, true, true, false},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        // Sizes are the same in both cases, so the difference can only come from the [Components]
        // lines.
        M.Sizes = {{"Vst3", 1}, {"Clap", 1}, {"Aax", 1}};
        M.SubKeys["M\\software\\brindle\\echo"] = {"2.0"};
        M.Registry["M\\software\\brindle\\echo\\2.0"] = {{"VersionString", "2.00"}, {"Location", "D:\\Echo 2\\"},
                                                          {"InstallVst3", "1"}, {"InstallClap", "0"},
                                                          {"InstallAax", "0"}, {"InstallX86", "1"}};
        M.Load(std::string(MinimalIni) + "[Components]\n" + C.Components);
        EXPECT_EQ(M.Answers().Vst3PluginInstall, C.Vst3) << C.Name;
        EXPECT_EQ(M.Answers().ClapPluginInstall, C.Clap) << C.Name;
        EXPECT_EQ(M.Answers().AaxPluginInstall, C.Aax) << C.Name;
        EXPECT_EQ(M.Answers().X86PluginInstall, C.X86) << C.Name;
    }
}

// ---- VST 3 ----------------------------------------------------------------

TEST(SetupModel, Vst3ComponentsOfBundles)
{
    // $BundleItem inside a component name is replaced by each item in turn, so items A, B and C
    // look for AX, BX and CX in the setup data.
    const std::string Ini = std::string(MinimalIni) +
        "IsBundle=1\nBundleRegistryRoot=Software\\Brindle\n[Components]\n"
        "$BundleItemX=$VstPluginFolder\n$BundleItemX=$Vst3PluginFolder\n";
    // The list is filled only when some items have VST 3 files and others do not. It is empty both
    // when all have them and when none has, so it means something only together with
    // Vst3Available.
    struct {
        std::map<std::string, int64_t> Sizes;
        bool Available;
        const char* List;
    } Cases[] = {
        {{{"AX", 10}, {"BX", 5}, {"CX", 1}}, true, ""},
        {{{"AX", 10}, {"CX", 1}}, true, "A, C"},
        {{}, false, ""},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        M.BundleInfo = "A=1.00\nB=1.00\nC=1.00\n";
        M.Sizes = C.Sizes;
        M.Load(Ini);
        EXPECT_EQ(M.Machine().Vst3Available, C.Available);
        EXPECT_EQ(M.Machine().Vst3ItemList, C.List);
    }
    TFakeModel Single;
    Single.Sizes = {{"VstX", 1}};
    // One component may go to several places; a single VST 3 destination among them is enough, and
    // the program folder variable counts as one.
    Single.Load(std::string(MinimalIni) + "[Components]\nVstX=$VstPluginFolder\nVstX=$Vst3ProgramFolder\n");
    EXPECT_TRUE(Single.Machine().Vst3Available);
    EXPECT_FALSE(TSetupModel::IsVst3Destination("$VstPluginFolder"));
    EXPECT_TRUE(TSetupModel::IsVst3Destination("$Vst3ProgramFolder"));
}

// A format is offered when the setup data has files for one of its
// destinations, in a bundle for any item.
TEST(SetupModel, ClapAndAaxAvailable)
{
    // A subfolder of the plug-in folder still counts, but a component of size 0 does not. In the
    // bundle cases BClap belongs to item B and is enough for the whole bundle, while CClap matches
    // no item and is ignored.
    struct {
        const char* Components;
        const char* BundleInfo;
        std::map<std::string, int64_t> Sizes;
        bool Clap, Aax;
    } Cases[] = {
        {"Clap=$ClapPluginFolder\nAax=$AaxPluginFolder\n", nullptr, {{"Clap", 1}, {"Aax", 1}}, true, true},
        {"Clap=$ClapPluginFolder\\Brindle\nAax=$AaxPluginFolder\n", nullptr, {{"Clap", 1}}, true, false},
        {"Clap=$ClapPluginFolder\n", nullptr, {{"Clap", 0}}, false, false},
        {"VstX=$Vst3PluginFolder\n", nullptr, {{"VstX", 1}}, false, false},
        {"$BundleItemClap=$ClapPluginFolder\n", "A=1.00\nB=1.00\n", {{"BClap", 3}}, true, false},
        {"$BundleItemClap=$ClapPluginFolder\n", "A=1.00\nB=1.00\n", {{"CClap", 3}}, false, false},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        M.Sizes = C.Sizes;
        std::string Ini = MinimalIni;
        if (C.BundleInfo) {
            M.BundleInfo = C.BundleInfo;
            // These keys must be added before the [Components] header below, or they would be read
            // as component lines.
            Ini += "IsBundle=1\nBundleRegistryRoot=Software\\Brindle\n";
        }
        M.Load(Ini + "[Components]\n" + C.Components);
        EXPECT_EQ(M.Machine().ClapAvailable, C.Clap) << C.Components;
        EXPECT_EQ(M.Machine().AaxAvailable, C.Aax) << C.Components;
    }
}

// 32-bit plug-ins beside 64-bit ones: their own folders, off unless asked
// for, and with VST 2 or VST 3 turned off, off too.
TEST(SetupModel, ThirtyTwoBitPluginFolders)
{
    TFakeModel M;
    M.Sizes = {{"Vst3", 1}, {"Vst3x86", 1}};
    // The 32-bit and 64-bit folders come from separate registry entries, which differ here so that
    // a mix-up would show.
    M.Registry["M32\\software\\vst"] = {{"VstPluginsPath", "C:\\Vst32"}};
    M.Registry["M\\software\\vst"] = {{"VstPluginsPath", "C:\\Vst64"}};
    M.Load(std::string(MinimalIni) + "[Components]\nVst3=$Vst3PluginFolder\nVst3x86=$Vst3PluginFolder32\n");
    EXPECT_TRUE(M.Machine().X86Available);
    EXPECT_FALSE(M.Answers().X86PluginInstall);
    EXPECT_TRUE(M.HasModernFormats());
    // Having 32-bit files makes the choice available but does not turn it on, so the folder is
    // empty until X86PluginInstall is set.
    EXPECT_EQ(M.ExpandFolders("$Vst3PluginFolder32", nullptr), "");
    M.Answers().X86PluginInstall = true;
    // $Vst3PluginFolder begins $Vst3PluginFolder32, so the longer name has to be replaced first;
    // otherwise the result would be the 64-bit folder followed by "32".
    const struct {
        const char *In, *Out;
    } Cases[] = {
        {"$Vst3PluginFolder32\\x", "C:\\Program Files (x86)\\Common Files\\VST3\\x"},
        {"$VstPluginFolder32", "C:\\Vst32"},
        {"$VstPluginFolder", "C:\\Vst64"},
        {"$Vst3PluginFolder", "C:\\Program Files\\Common Files\\VST3"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(M.ExpandFolders(C.In, nullptr), C.Out) << C.In;
    // X86PluginInstall is still on here, so a 32-bit folder needs both that switch and the one of
    // its format.
    M.Answers().Vst3PluginInstall = false;
    EXPECT_EQ(M.ExpandFolders("$Vst3PluginFolder32", nullptr), "");
    M.Answers().VstPluginInstall = false;
    EXPECT_EQ(M.ExpandFolders("$VstPluginFolder32", nullptr), "");
    TFakeModel Old;
    Old.Sizes = {{"Vst3", 1}};
    Old.Load(std::string(MinimalIni) + "[Components]\nVst3=$Vst3PluginFolder\n");
    EXPECT_FALSE(Old.Machine().X86Available);
    // VST 3 alone does not count as a modern format; the 32-bit component was enough for the first
    // model.
    EXPECT_FALSE(Old.HasModernFormats());
}

TEST(SetupModel, RenameForVst3)
{
    // Only an extension at the very end of the path counts, in any case, not one in the middle of
    // a name or on a folder. A bundle is recognised by a folder whose name ends in ".vst3", so
    // "vst3" without the dot and "Echo.vst3x" are ordinary folders and their files are renamed.
    struct {
        const char *In, *Out;
    } Cases[] = {
        {"C:\\VST3\\Echo.dll", "C:\\VST3\\Echo.vst3"},
        {"C:\\VST3\\ECHO.DLL", "C:\\VST3\\ECHO.vst3"},
        {"C:\\VST3\\Echo.dll.txt", "C:\\VST3\\Echo.dll.txt"},
        {"C:\\VST3\\Echo.Dll", "C:\\VST3\\Echo.vst3"},
        {"C:\\VST3.dll\\Readme", "C:\\VST3.dll\\Readme"},
        // In a bundle, names stay: the binary and the helpers it loads by name.
        {"C:\\VST3\\Echo.vst3\\Contents\\Resources\\helper.dll", "C:\\VST3\\Echo.vst3\\Contents\\Resources\\helper.dll"},
        {"C:\\VST3\\Brindle\\Echo.VST3\\Contents\\x86_64-win\\Echo.dll", "C:\\VST3\\Brindle\\Echo.VST3\\Contents\\x86_64-win\\Echo.dll"},
        {"C:\\VST3\\Brindle\\Echo.dll", "C:\\VST3\\Brindle\\Echo.vst3"},
        {"C:\\VST3\\vst3\\Echo.dll", "C:\\VST3\\vst3\\Echo.vst3"},
        {"C:\\VST3\\Echo.vst3x\\Echo.dll", "C:\\VST3\\Echo.vst3x\\Echo.vst3"},
    };
    for (const auto& C : Cases) {
        // RenameForVst3 changes the string it is given, so each case works on a copy.
        std::string Name = C.In;
        TSetupModel::RenameForVst3(Name);
        EXPECT_EQ(Name, C.Out);
    }
}

// ---- Bundles --------------------------------------------------------------

TEST(SetupModel, BundleItems)
{
    TFakeModel M;
    // This list has looser rules than Setup.ini: ";Echo" is an item, not a comment, and blanks
    // around "=" are kept. The header, the blank line, the line without a name and the one without
    // "=" are dropped, which leaves four.
    M.BundleInfo =
        "[Products]\n\n;Echo=2.01\nEcho = 2.01\nReverb=1.10\nPlate=2.01,Brindle, Plate\n=3.00\nNoEquals\n";
    M.Load(std::string(MinimalIni) + "IsBundle=1\nBundleRegistryRoot=Software\\Brindle\nBundleItemName=Brindle $BundleItem $BundleItem\n");
    ASSERT_EQ(M.BundleItemCount(), 4u);
    EXPECT_EQ(M.BundleItem(0).Name, ";Echo");
    EXPECT_EQ(M.BundleItem(1).Name, "Echo ");
    EXPECT_EQ(M.BundleItem(1).Version.AsString(), "2.01");
    // Three blanks stand before 2.01: the one that ends the item name "Echo ", the separator, and
    // the one that followed "=" in the line.
    EXPECT_EQ(M.BundleItem(1).Caption, "Brindle Echo  Echo   2.01");
    // Without a second field the item name serves as product name. The line is split at its first
    // comma only, so "Brindle, Plate" stays in one piece.
    EXPECT_EQ(M.BundleItem(2).ProductName, "Reverb");
    EXPECT_EQ(M.BundleItem(3).ProductName, "Brindle, Plate");
    EXPECT_TRUE(M.Answers().ItemSelected(3));

    // The setup data's day with the version as time of day.
    const TDateParts P = DosDateTimeToParts(M.BundleItem(2).FileDate);
    EXPECT_EQ(P.Year, 2024);
    EXPECT_EQ(P.Day, 6);
    // Version 1.10 becomes the time 1:10, so major is the hour and minor the minute.
    EXPECT_EQ(P.Hour, 1);
    EXPECT_EQ(P.Minute, 10);
    EXPECT_EQ(DosDateTimeToParts(M.BundleItem(1).FileDate).Minute, 1);

    TFakeModel Plain;
    Plain.BundleInfo = "Echo=2.01\n";
    Plain.Load(std::string(MinimalIni) + "IsBundle=1\nBundleRegistryRoot=X\n");
    // No BundleItemName is given, so the caption is an empty name, the separator and the version.
    EXPECT_EQ(Plain.BundleItem(0).Caption, " 2.01");
}

TEST(SetupModel, BundleVersionsThatCannotBeATime)
{
    // The version has to fit a time of day: minor up to 59 and major up to 23, which 1.60 and
    // 24.00 just exceed. A text that is no version fails earlier, and its message quotes only the
    // part before the comma.
    struct {
        const char* Line;
        const char* Error;
    } Cases[] = {
        {"Echo=1.59", nullptr},
        {"Echo=23.59", nullptr},
        {"Echo=1.60", "Invalid argument to time encode"},
        {"Echo=24.00", "Invalid argument to time encode"},
        {"Echo=beta,Brindle Echo", "'beta' is not a valid version number"},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        M.BundleInfo = C.Line;
        try {
            // The bundle list is read during Load, so a bad version stops the loading as a whole
            // rather than dropping one item.
            M.Load(std::string(MinimalIni) + "IsBundle=1\nBundleRegistryRoot=X\n");
            EXPECT_EQ(C.Error, nullptr) << C.Line;
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message, C.Error ? C.Error : "(loads)") << C.Line;
        }
    }
}

}  // namespace
