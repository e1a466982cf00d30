// The install plan of configurations, with the machine replaced by fixtures:
// which components are copied where and how, the registry values, the
// shortcuts, the library calls and the uninstaller.
#include "FakeModel.h"
#include "config/InstallPlan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// "Folder > Destination", then " keep" (no overwrite), " vst3" (renaming),
// " @HH:MM" (a bundle item's file time) and the size.
TLines Copies(const TInstallPlan& Plan)
{
    // One line for each copy, in the plan's order, so a comparison checks the order as well as the
    // contents.
    TLines Lines;
    for (const TComponentCopy& Copy : Plan.Copies) {
        std::string Line = Copy.Folder + " > " + Copy.Destination;
        if (!Copy.Overwrite)
            Line += " keep";
        if (Copy.RenameForVst3)
            Line += " vst3";
        // Zero means that the copy sets no time of its own. The numbers are not padded: version
        // 1.10 shows as "@1:10" and 3.00 as "@3:0".
        if (Copy.FileDate != 0) {
            const TDateParts P = DosDateTimeToParts(Copy.FileDate);
            Line += " @" + std::to_string(P.Hour) + ":" + std::to_string(P.Minute);
        }
        Lines.push_back(Line + " " + std::to_string(Copy.Size));
    }
    return Lines;
}

// "log U\key", "U\key\name = text", "M\key\name = #number".
TLines RegistryActions(const TInstallPlan& Plan)
{
    TLines Lines;
    for (const TRegistryWrite& Write : Plan.Registry) {
        // Only LocalMachine is shown as "M"; the other roots all become "U". The plan's keys begin
        // with a backslash, so none is added after the letter.
        const std::string Key = (Write.Root == TRegistryRoot::LocalMachine ? "M" : "U") + Write.Key;
        if (Write.Action == TRegistryAction::LogKey)
            Lines.push_back("log " + Key);
        else if (Write.Action == TRegistryAction::WriteDword)
            Lines.push_back(Key + "\\" + Write.Name + " = #" + std::to_string(Write.Number));
        else
            Lines.push_back(Key + "\\" + Write.Name + " = " + Write.Text);
    }
    return Lines;
}

// Folder and name are joined without a separator, so a folder in the plan has to end with a
// backslash for the expected text to match.
TLines Links(const TInstallPlan& Plan)
{
    TLines Lines;
    for (const TShortcut& Link : Plan.Shortcuts)
        Lines.push_back(std::string(Link.Kind == TShortcutFolder::Programs ? "start " : "desktop ") +
                        Link.Folder + Link.LinkName + " > " + Link.Target);
    return Lines;
}

// The program files folder of the fake machine, followed by the default folder of MinimalIni with
// the 2 of version 2.01.
const std::string Dest = "C:\\Program Files\\Brindle\\Echo 2";
const std::string Vst3 = "C:\\Program Files\\Common Files\\VST3";
// Only the number before the dot survives in the key: 2.01 is stored below "2.0", as item version
// 1.10 is below "1.0".
const std::string VersionKey = "\\Software\\Brindle\\Echo\\2.0";

// One case for PlanOf: what differs from a plain product in configuration, bundle contents and
// answers.
struct TConfiguration {
    const char* Name;
    // Setup lines have to come first here, because they continue the [Setup] section that
    // MinimalIni leaves open.
    std::string Ini;          // after MinimalIni
    const char* BundleInfo;
    // A plain function pointer, so a lambda given here can't capture anything. It is called
    // without a check and has to be set; Defaults serves the cases that change nothing.
    void (*Answer)(TFakeModel&);  // the wizard's answers, after loading
};

// Runs a case through the whole model: fixtures first, since Load detects from them, then the
// answers, then the plan. The model is local, so no case can influence another.
TInstallPlan PlanOf(const TConfiguration& C)
{
    TFakeModel M;
    // Detection takes the VST 2 folder from this value; the expected "C:\VstPlugins" comes from
    // here.
    M.Registry["M\\software\\vst"] = {{"VstPluginsPath", "C:\\VstPlugins"}};
    // The sizes differ so that a sum tells which components went into it. A component not listed
    // counts as 0 bytes.
    M.Sizes = {{"Main", 100}, {"Vst", 20}, {"A", 1}, {"B", 2}, {"C", 3}};
    M.BundleInfo = C.BundleInfo;
    M.Load(MinimalIni + C.Ini);
    // Both kinds of shortcut are on before Answer runs, so a case can narrow the choice but need
    // not ask for one.
    M.Answers().SelectedShortcuts = scStartMenu | scDesktop;
    C.Answer(M);
    return M.PlanInstall();
}

void Defaults(TFakeModel&) {}

// The component Vst has three destinations and is counted for each of them: 100 + 3 x 20 = 160
// bytes.
const std::string PluginComponents =
    "[Components]\nMain=$ProgramFolder\nVst=$VstPluginFolder\nVst=$Vst3PluginFolder\nVst=$Vst3ProgramFolder\n";
// Item lines and product lines are mixed on purpose: in each selected item's pass the item line
// gives that item's copy and the Main line is copied again.
const std::string BundleSetup =
    "IsBundle=1\nBundleRegistryRoot=Software\\Brindle\n[Components]\n$BundleItem=$ProgramFolder\\$BundleItem\n"
    "Main=$ProgramFolder\n";

TEST(InstallPlan, ComponentCopies)
{
    // The space required does not follow the choice of plug-ins: with VST 2 off only 140 bytes are
    // copied, yet 160 are asked for. Lines refused for a relative destination count too, 100 + 3 x
    // 20 + 2 x 100 = 360. For a bundle Main counts once, although each pass copies it.
    const struct {
        TConfiguration Configuration;
        TLines Copies;
        int64_t RequiredSpace;
    } Cases[] = {
        {{"single product", PluginComponents, "", Defaults},
         {"Main > " + Dest + " 100", "Vst > C:\\VstPlugins 20", "Vst > " + Vst3 + " vst3 20", "Vst > " + Dest + " vst3 20"},
         160},
        {{"VST 2 off", PluginComponents, "", [](TFakeModel& M) { M.Answers().VstPluginInstall = false; }},
         {"Main > " + Dest + " 100", "Vst > " + Vst3 + " vst3 20", "Vst > " + Dest + " vst3 20"},
         160},
        {{"VST 3 off", PluginComponents, "", [](TFakeModel& M) { M.Answers().Vst3PluginInstall = false; }},
         {"Main > " + Dest + " 100", "Vst > C:\\VstPlugins 20"},
         160},
        {{"VST 3 into a chosen folder", PluginComponents, "", [](TFakeModel& M) { M.Answers().Vst3PluginFolder = "D:\\Mine\\"; }},
         {"Main > " + Dest + " 100", "Vst > C:\\VstPlugins 20", "Vst > D:\\Mine vst3 20", "Vst > " + Dest + " vst3 20"},
         160},
        {{"no overwrite", PluginComponents + "[ComponentsOptions]\nMain=NoOverwrite\nVst=Overwrite\n", "", Defaults},
         {"Main > " + Dest + " keep 100", "Vst > C:\\VstPlugins 20", "Vst > " + Vst3 + " vst3 20",
          "Vst > " + Dest + " vst3 20"},
         160},
        // A destination that is no full path would land wherever Setup runs.
        {{"relative destinations", PluginComponents + "Main=%Presets\nMain=Relative\nMissing=$ProgramFolder\n"
                                   "[Folders]\nPresets=Presets\n",
          "", [](TFakeModel& M) { M.Answers().VstPluginFolder = "Vst Relative"; }},
         {"Main > " + Dest + " 100", "Vst > " + Vst3 + " vst3 20", "Vst > " + Dest + " vst3 20",
          "Missing > " + Dest + " 0"},
         360},
        {{"an empty folder name", "[Components]\n=$ProgramFolder\n$BundleItem=$ProgramFolder\n", "", Defaults}, {}, 0},
        // Selected items in a pass each, stamped with their version as time
        // of day, then the product's lines; an item line outside a pass is none.
        {{"bundle", BundleSetup, "A=1.10\nB=2.01\nC=3.00\n", [](TFakeModel& M) { M.Answers().SelectedItems[1] = false; }},
         {"A > " + Dest + "\\A @1:10 1", "Main > " + Dest + " @1:10 100", "C > " + Dest + "\\C @3:0 3",
          "Main > " + Dest + " @3:0 100", "Main > " + Dest + " 100"},
         100},
        {{"bundle with nothing selected", BundleSetup, "A=1.10\n",
          [](TFakeModel& M) { M.Answers().SelectedItems[0] = false; }},
         {"Main > " + Dest + " 100"},
         100},
    };
    for (const auto& C : Cases) {
        const TInstallPlan Plan = PlanOf(C.Configuration);
        EXPECT_EQ(Copies(Plan), C.Copies) << C.Configuration.Name;
        EXPECT_EQ(Plan.RequiredSpace, C.RequiredSpace) << C.Configuration.Name;
    }
}

TEST(InstallPlan, RegistryValues)
{
    // The VST 2 folder chosen is kept for the next installation.
    const TLines Located = {"log U" + VersionKey, "log M" + VersionKey, "M" + VersionKey + "\\Location = " + Dest,
                            "M" + VersionKey + "\\VersionString = 2.01"};
    // Located is kept apart because the VST 2 folder is not stored when that format is switched
    // off.
    TLines Always = Located;
    Always.push_back("M" + VersionKey + "\\VstPluginFolder = C:\\VstPlugins");
    // Takes the first list by value, so that the shared lists stay as they are for the next row.
    auto With = [](TLines Lines, const TLines& More) {
        Lines.insert(Lines.end(), More.begin(), More.end());
        return Lines;
    };
    // A "#" makes a number only when an integer follows: "#$2A" is written as 42, while "#" and
    // "#abc" stay text. A folder that is switched off expands to an empty text and the value is
    // still written. In a bundle, each item's user values come before its machine values, and the
    // product's own lines follow after the last item.
    const struct {
        TConfiguration Configuration;
        TLines Actions;
    } Cases[] = {
        {{"nothing configured", "", "", Defaults}, Always},
        {{"values of both kinds",
          "[RegistrySettings]\nOptions\\Answer=#42\nOptions\\Hex=#$2A\nOptions\\Hash=#\nWord=#abc\n"
          "Help=$ProgramFolder\\Help.chm\nOff=$VstPluginFolder\n"
          "[GlobalRegistrySettings]\nPurchaseUrl=\n",
          "", [](TFakeModel& M) { M.Answers().VstPluginInstall = false; }},
         With(Located, {"U" + VersionKey + "\\Options\\Answer = #42", "U" + VersionKey + "\\Options\\Hex = #42",
               "U" + VersionKey + "\\Options\\Hash = #", "U" + VersionKey + "\\Word = #abc",
               "U" + VersionKey + "\\Help = " + Dest + "\\Help.chm", "U" + VersionKey + "\\Off = ",
               "M" + VersionKey + "\\PurchaseUrl = "})},
        // A product with CLAP or AAX plug-ins keeps the formats chosen.
        {{"formats chosen", "[Components]\nVst=$ClapPluginFolder\n", "",
          [](TFakeModel& M) { M.Answers().Vst3PluginInstall = false; }},
         With(Always, {"M" + VersionKey + "\\InstallVst3 = 0", "M" + VersionKey + "\\InstallClap = 1",
                       "M" + VersionKey + "\\InstallAax = 1", "M" + VersionKey + "\\InstallX86 = 0"})},
        // Folders with a full path are stored for the next installation,
        // without a [FoldersRegistry] line as the key's default value.
        {{"folders and owner",
          "PersonalizeOwner=Reg\\Owner\n[Folders]\nPresets=$Documents\\Presets\nLoose=Relative\nData=D:\\Data\n"
          "[FoldersRegistry]\nPresets=Paths\\Presets\n",
          "", [](TFakeModel& M) { M.Answers().OwnerName = "Ann"; }},
         With(Always, {"U" + VersionKey + "\\Paths\\Presets = C:\\Users\\me\\Documents\\Presets\\",
               "U" + VersionKey + "\\ = D:\\Data\\", "U" + VersionKey + "\\Reg\\Owner = Ann"})},
        // Each selected item's lines under its own key; lines that name no
        // item key expand to no key in an item's pass, item lines to none
        // outside one.
        {{"bundle",
          BundleSetup + "[RegistrySettings]\n$BundleItem\\Path=$ProgramFolder\\$BundleItem\nOwn=#1\n"
                        "[GlobalRegistrySettings]\n$BundleItem\\Url=x\n",
          "A=1.10\nB=2.01\nC=3.00\n", [](TFakeModel& M) { M.Answers().SelectedItems[1] = false; }},
         {"log U" + VersionKey, "log M" + VersionKey, "M" + VersionKey + "\\Location = " + Dest,
          "M" + VersionKey + "\\VersionString = 2.01", "M" + VersionKey + "\\VstPluginFolder = C:\\VstPlugins",
          "U\\Software\\Brindle\\A\\1.0\\Path = " + Dest + "\\A", "M\\Software\\Brindle\\A\\1.0\\Url = x",
          "U\\Software\\Brindle\\C\\3.0\\Path = " + Dest + "\\C", "M\\Software\\Brindle\\C\\3.0\\Url = x",
          "U" + VersionKey + "\\Own = #1"}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(RegistryActions(PlanOf(C.Configuration)), C.Actions) << C.Configuration.Name;
}

TEST(InstallPlan, Shortcuts)
{
    // Both end with a backslash, as the folders of planned shortcuts do.
    const std::string Programs = "C:\\Users\\me\\Start Menu\\Programs\\", Desktop = "C:\\Users\\me\\Desktop\\";
    // The second line gives no name, so the link is called after its target, "Echo". The last two,
    // with an empty and a relative target, give a link in no case below.
    const std::string Ini = "[Shortcuts]\nStartMenu=$ProgramFolder\\Readme.txt,$ProductName Readme\n"
                            "Desktop=$ProgramFolder\\Echo.exe\nStartMenu=$VstPluginFolder\\Echo.dll,Switched Off\n"
                            "StartMenu=,Empty Target\nStartMenu=Readme.txt,Relative\n";
    // Switches off the folder that the third line points into, which removes that link from the
    // plan.
    const auto VstOff = [](TFakeModel& M) { M.Answers().VstPluginInstall = false; };
    const struct {
        TConfiguration Configuration;
        TLines Links;
    } Cases[] = {
        {{"both kinds", Ini, "", VstOff},
         {"start " + Programs + "Brindle Echo Readme > " + Dest + "\\Readme.txt",
          "desktop " + Desktop + "Echo > " + Dest + "\\Echo.exe"}},
        {{"Start menu only", Ini, "",
          [](TFakeModel& M) {
              M.Answers().VstPluginInstall = false;
              // With the desktop bit left out, the Desktop line is dropped while the Start-menu
              // line stays.
              M.Answers().SelectedShortcuts = scStartMenu;
          }},
         {"start " + Programs + "Brindle Echo Readme > " + Dest + "\\Readme.txt"}},
        {{"none selected", Ini, "", [](TFakeModel& M) { M.Answers().SelectedShortcuts = 0; }}, {}},
        // Start-menu links in a folder of their own; desktop links stay on the desktop.
        {{"Start-menu folder", "ShortcutFolder=Brindle\\$ProductName\\\n" + Ini, "", VstOff},
         {"start " + Programs + "Brindle\\Brindle Echo\\Brindle Echo Readme > " + Dest + "\\Readme.txt",
          "desktop " + Desktop + "Echo > " + Dest + "\\Echo.exe"}},
        {{"VST folder on", Ini, "", Defaults},
         {"start " + Programs + "Brindle Echo Readme > " + Dest + "\\Readme.txt",
          "desktop " + Desktop + "Echo > " + Dest + "\\Echo.exe",
          "start " + Programs + "Switched Off > C:\\VstPlugins\\Echo.dll"}},
        // For all users: their Start menu and desktop.
        {{"all users", "ShortcutFolder=Brindle\n" + Ini, "",
          [](TFakeModel& M) {
              M.Answers().VstPluginInstall = false;
              // Changes the folders of both kinds of link, and ShortcutFolder still applies to the
              // Start menu alone.
              M.Answers().AllUsers = true;
          }},
         {"start C:\\ProgramData\\Start Menu\\Programs\\Brindle\\Brindle Echo Readme > " + Dest + "\\Readme.txt",
          "desktop C:\\Users\\Public\\Desktop\\Echo > " + Dest + "\\Echo.exe"}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Links(PlanOf(C.Configuration)), C.Links) << C.Configuration.Name;
}

TEST(InstallPlan, LibraryCallsAndUninstaller)
{
    const TInstallPlan Plan = PlanOf(
        {"libraries", "ProductSuffix=LE\n[CallLibraries]\nInitialize=$ProgramFolder\\Echo.dll\nSetup=Relative.dll\n"
                      "Off=$BundleItem\\x.dll\n",
         "", Defaults});
    // Stops the test here when the count is wrong, since the loop below would read past the end.
    ASSERT_EQ(Plan.LibraryCalls.size(), 3u);
    // Unlike copies and shortcuts, a library call is not dropped for its path: a relative one is
    // kept as written, and $BundleItem outside a pass leaves an empty path with the entry still in
    // place.
    const std::string Calls[][2] = {
        {"Initialize", Dest + "\\Echo.dll"}, {"Setup", "Relative.dll"}, {"Off", ""}};
    for (size_t I = 0; I < 3; ++I) {
        EXPECT_EQ(Plan.LibraryCalls[I].Entry, Calls[I][0]);
        EXPECT_EQ(Plan.LibraryCalls[I].Path, Calls[I][1]);
    }
    EXPECT_EQ(Plan.Uninstaller.File, Dest + "\\Uninst.exe");
    // Made of product name, full version and suffix: "Brindle Echo", "2.01" and "LE".
    EXPECT_EQ(Plan.Uninstaller.KeyName, "Brindle Echo 2.01 LE");
    EXPECT_EQ(Plan.Uninstaller.DisplayName, "Brindle Echo 2.01 LE");
    // The bare product name, without version or suffix, so it stays the same from release to
    // release.
    EXPECT_EQ(Plan.Uninstaller.ExtraData, "Brindle Echo");
    EXPECT_EQ(Plan.Uninstaller.DisplayVersion, "2.01");
    EXPECT_EQ(Plan.Uninstaller.Publisher, "");
    // The closing backslash is added here, whereas the Location value in the registry has none.
    EXPECT_EQ(Plan.Uninstaller.InstallLocation, Dest + "\\");

    // The name is blanked after loading, and a single space counts as no name. The entry is then
    // called as the last part of the destination folder, "Echo 2".
    const TInstallPlan Unnamed = PlanOf(
        {"no product name", "IsBundle=1\nBundleRegistryRoot=X\n", "", [](TFakeModel& M) { M.Config().ProductName = " "; }});
    EXPECT_EQ(Unnamed.Uninstaller.KeyName, "Echo 2");
    EXPECT_EQ(Unnamed.Uninstaller.DisplayName, "Echo 2");
}

// The entry in the list of programs.
TEST(InstallPlan, UninstallerEntry)
{
    // The estimate is in KiB while the fixtures' sizes are in bytes. Rounding up leaves a product
    // without components at 0.
    const struct {
        TConfiguration Configuration;
        const char* Publisher;
        uint32_t EstimatedSize;
    } Cases[] = {
        // 100 + 3 x 20 bytes round up to 1 KiB.
        {{"with a publisher", "Publisher=Brindle Audio\n" + PluginComponents, "", Defaults}, "Brindle Audio", 1},
        {{"without", "", "", Defaults}, "", 0},
    };
    for (const auto& C : Cases) {
        const TUninstallRegistration Entry = PlanOf(C.Configuration).Uninstaller;
        EXPECT_EQ(Entry.Publisher, C.Publisher) << C.Configuration.Name;
        EXPECT_EQ(Entry.EstimatedSize, C.EstimatedSize) << C.Configuration.Name;
    }
}

// Written as TFakeModel::At builds it, because the fake's list of programs is looked up under
// exactly this text.
const std::string ListKey = "M\\software\\microsoft\\windows\\currentversion\\uninstall";

// An entry in the list of installed programs that starts Program.
void Register(TFakeModel& M, const std::string& Name, const std::string& Program)
{
    // The name keeps its letter case here, since it is reported as listed; the key of its values
    // below is in lower case, as lookups expect.
    M.SubKeys[ListKey].push_back(Name);
    M.Registry[ListKey + "\\" + LowerCaseAscii(Name)]["UninstallString"] = Program;
}

// An uninstaller of Product at Path, with Log.
void PlaceUninstaller(TFakeModel& M, const std::string& Path, const char* Product, const TLines& Log)
{
    // Creates the file's entry or reuses the one at this path, so a second call for the same path
    // replaces what the first one set.
    TUninstallerFile& File = M.Uninstallers[Path];
    File.Exists = File.Readable = true;
    File.ProductName = Product;
    // Older than the model's own 2.01, which makes the run an upgrade.
    File.Version.SetAsString("2.00");
    File.Log = Log;
}

// Lines that an installation of the product writes, with the VST 2 folder
// that 2.00 stored and the [Folders] folder, and lines that no installation
// of it writes, as a planted uninstaller would hold them.
const TLines OwnLines = {
    "EC:\\Program Files\\", "DC:\\Program Files\\Brindle\\", "DC:\\Program Files\\Brindle\\Echo 2\\",
    "FC:\\Program Files\\Brindle\\Echo 2\\Readme.txt", "FC:\\Old Vst\\Echo.dll", "FC:\\VstPlugins\\Echo.dll",
    "FC:\\Program Files\\Common Files\\VST3\\Echo.vst3", "FC:\\Users\\me\\Start Menu\\Programs\\Echo Readme.lnk",
    "FC:\\Users\\me\\Documents\\Presets\\Warm.fxp", "U\\Software\\Brindle\\Echo\\2.0",
    "M\\Software\\Brindle\\Echo\\2.0", "M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.00"};
// Some lines are far from the product and others come close: the uninstall entry of another
// product of the same maker, a text file on the desktop, and a link in another maker's Start menu
// folder. The close ones show that a familiar place alone does not make a line the product's own.
const TLines PlantedLines = {
    "FC:\\victim\\keep.txt", "TC:\\victimdir", "CVictimClass\\shell", "MSYSTEM\\CurrentControlSet\\Services\\VictimSvc",
    "UControl Panel\\VictimPrefs", "M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Reverb 1.10",
    "FC:\\Users\\me\\Desktop\\Notes.txt", "FC:\\Users\\me\\Start Menu\\Programs\\Other Maker\\Other.lnk", "X?"};

// The log of the uninstaller that the new one replaces: handed on only from
// one that an installation of this product registered, and only what such
// an installation writes.
TEST(InstallPlan, EarlierUninstallerHandsOnWhatTheProductWrote)
{
    // The path at which the plan puts the new uninstaller, so the file placed here is the one
    // being replaced.
    const std::string File = Dest + "\\Uninst.exe";
    // Own lines come first and planted ones after them. The order of the log is kept when it is
    // divided, so the expected lists are simply its parts.
    TLines Everything = OwnLines;
    Everything.insert(Everything.end(), PlantedLines.begin(), PlantedLines.end());
    // Registered under its code, the entry of the name the log holds is
    // another's: it is left out.
    const TLines OwnButTheNamedEntry(OwnLines.begin(), OwnLines.end() - 1);
    // The entry left out is the last of the own lines and so stands before the planted ones.
    TLines TheNamedEntryAndPlanted = {OwnLines.back()};
    TheNamedEntryAndPlanted.insert(TheNamedEntryAndPlanted.end(), PlantedLines.begin(), PlantedLines.end());
    // Each row varies only the registration and the product code; the uninstaller and its log stay
    // the same. A row with a code accepts an entry under that code and also one under the older
    // name with a version.
    const struct {
        const char* Name;
        void (*Machine)(TFakeModel&, const std::string& File);
        // Together the two lists hold each line of the log once: a line is either handed on or
        // reported as left out.
        TLines Carried, NotCarried;
        // Rows that don't name a code leave it empty.
        const char* ProductCode = "";
    } Cases[] = {
        {"registered by an earlier installation",
         [](TFakeModel& M, const std::string& File) { Register(M, "Brindle Echo 2.00", "\"" + File + "\""); },
         OwnLines, PlantedLines},
        {"registered without quotes, in other letter case",
         [](TFakeModel& M, const std::string& File) { Register(M, "Brindle Echo 2.00", LowerCaseAscii(File)); },
         OwnLines, PlantedLines},
        {"not registered", [](TFakeModel&, const std::string&) {}, {}, Everything},
        {"registered under the product code",
         [](TFakeModel& M, const std::string& File) { Register(M, "Brindle.Echo", "\"" + File + "\""); },
         OwnButTheNamedEntry, TheNamedEntryAndPlanted, "Brindle.Echo"},
        {"registered by a release without the product code",
         [](TFakeModel& M, const std::string& File) { Register(M, "Brindle Echo 2.00", "\"" + File + "\""); },
         OwnLines, PlantedLines, "Brindle.Echo"},
        {"registered by another product",
         [](TFakeModel& M, const std::string& File) { Register(M, "Brindle Echoes 1.00", "\"" + File + "\""); },
         {}, Everything},
        {"this product's entry starts another file",
         [](TFakeModel& M, const std::string&) { Register(M, "Brindle Echo 2.00", "\"C:\\Elsewhere\\Uninst.exe\""); },
         {}, Everything},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        // The VST 2 folder in use now; it makes the line for "C:\VstPlugins\Echo.dll" one of the
        // product's own.
        M.Registry["M\\software\\vst"] = {{"VstPluginsPath", "C:\\VstPlugins"}};
        // The version has to be listed as a sub key besides having values, because the fake does
        // not derive one from the other. The folder stored below it accounts for the "C:\Old Vst"
        // line.
        M.SubKeys["M\\software\\brindle\\echo"] = {"2.0"};
        M.Registry["M\\software\\brindle\\echo\\2.0"] = {{"VstPluginFolder", "C:\\Old Vst"}};
        PlaceUninstaller(M, File, "Brindle Echo", Everything);
        C.Machine(M, File);
        // The Presets folder is configured so that the line for Warm.fxp lies in a place the
        // product writes to.
        M.Load(MinimalIni + std::string("[Folders]\nPresets=$Documents\\Presets\n"));
        // Set directly after loading and before PlanInstall, which is where the registration is
        // judged.
        M.Config().ProductCode = C.ProductCode;
        const TUninstallRegistration Entry = M.PlanInstall().Uninstaller;
        EXPECT_EQ(Entry.EarlierLog, C.Carried) << C.Name;
        EXPECT_EQ(Entry.NotCarried, C.NotCarried) << C.Name;
    }
    // Another product's uninstaller hands on nothing, nor does it count as left out.
    TFakeModel M;
    // The same place and a valid registration, but the file itself names another product. Even the
    // list of lines left out is empty then, unlike the row without a registration, which reports
    // the whole log.
    PlaceUninstaller(M, File, "Brindle Reverb", Everything);
    Register(M, "Brindle Reverb 1.10", File);
    M.Load(MinimalIni);
    EXPECT_EQ(M.PlanInstall().Uninstaller.EarlierLog, TLines{});
    EXPECT_EQ(M.PlanInstall().Uninstaller.NotCarried, TLines{});
}

// An upgrade that puts a bundle where the earlier release put a single file
// of the same name, or the reverse, first removes the earlier item: the
// two cannot stand side by side, and it is this product's own.
TEST(InstallPlan, EarlierItemsOfTheOtherKindAreReplaced)
{
    // Hides the constant of the same name above and ends with a backslash, so that file names can
    // follow directly.
    const std::string Vst3 = "C:\\Program Files\\Common Files\\VST3\\";
    // As a log holds it: "D" lines for created folders, parents first, and "F" lines for files.
    // The file moduleinfo.json is not among the new paths, so it shows that the whole earlier
    // bundle is meant and not only the names that recur.
    const TLines Bundle = {"D" + Vst3 + "Echo.vst3\\", "D" + Vst3 + "Echo.vst3\\Contents\\",
                           "D" + Vst3 + "Echo.vst3\\Contents\\x86_64-win\\",
                           "F" + Vst3 + "Echo.vst3\\Contents\\x86_64-win\\Echo.vst3",
                           "F" + Vst3 + "Echo.vst3\\Contents\\moduleinfo.json"};
    // Relative to the component's folder; a closing backslash marks a folder.
    const TLines BundlePaths = {"Echo.vst3\\", "Echo.vst3\\Contents\\", "Echo.vst3\\Contents\\x86_64-win\\",
                                "Echo.vst3\\Contents\\x86_64-win\\Echo.vst3"};
    // Other lies in the same folder under another name and has to survive each of the upgrades.
    const std::string Other = "F" + Vst3 + "Reverb.vst3", Single = "F" + Vst3 + "Echo.vst3";
    // Names are compared as they will be after the copy. Echo.dll is renamed to Echo.vst3 in the
    // VST 3 folder, so it collides with an earlier bundle folder of that name, but simply
    // overwrites an earlier single file. Items of the same kind are therefore not listed as
    // replaced.
    const struct {
        const char* Name;
        TLines Earlier, NewPaths, Replaced;
    } Cases[] = {
        {"a single file, now a bundle", {Single, Other}, BundlePaths, {Single}},
        {"a single file in other letter case", {"F" + Vst3 + "ECHO.VST3"}, BundlePaths, {"F" + Vst3 + "ECHO.VST3"}},
        {"a bundle, now a single file", Bundle, {"Echo.dll"}, Bundle},
        {"a single file again, renamed as before", {Single}, {"Echo.dll"}, {}},
        {"a bundle again", Bundle, BundlePaths, {}},
        {"nothing of this name", {Other}, BundlePaths, {}},
    };
    const std::string File = Dest + "\\Uninst.exe";
    for (const auto& C : Cases) {
        TFakeModel M;
        PlaceUninstaller(M, File, "Brindle Echo", C.Earlier);
        Register(M, "Brindle Echo 2.00", File);
        // The component itself is called Vst3 here; its paths have to be set before the plan is
        // made, since they tell a bundle from a single file.
        M.Paths["Vst3"] = C.NewPaths;
        M.Load(MinimalIni + std::string("[Components]\nVst3=$Vst3PluginFolder\n"));
        const TInstallPlan Plan = M.PlanInstall();
        EXPECT_EQ(Plan.Replaced, C.Replaced) << C.Name;
        // A line that is replaced must not be carried as well, or the new log would hold an item
        // that the run has removed.
        for (const std::string& Line : Plan.Replaced)
            EXPECT_EQ(std::count(Plan.Uninstaller.EarlierLog.begin(), Plan.Uninstaller.EarlierLog.end(), Line), 0)
                << C.Name << ": carried and replaced: " << Line;
    }
}

// The folders that other registered uninstallers of ours created: the new
// installation takes the created mark where it finds them.
TEST(InstallPlan, FoldersOtherInstallationsCreated)
{
    TFakeModel M;
    // Beside the new destination and not in it, so this uninstaller stays and only its created
    // folders matter.
    const std::string Other = "C:\\Program Files\\Brindle\\Echo 1\\Uninst.exe";
    // Only the "D" lines with a full path may come out: the folder found existing, the file and
    // the relative folder are there to be passed over.
    PlaceUninstaller(M, Other, "Brindle Echo",
                     {"EC:\\Program Files\\", "DC:\\Program Files\\Brindle\\", "DC:\\Program Files\\Brindle\\Echo 1\\",
                      "FC:\\Program Files\\Brindle\\Echo 1\\Readme.txt", "DRelative\\"});
    // Found by a relative path, as "MsiExec.exe /X{...}" would be: never read.
    PlaceUninstaller(M, "Relative\\Uninst.exe", "Brindle Echo", {"DC:\\Relative\\"});
    Register(M, "Brindle Echo 1.00", "\"" + Other + "\"");
    Register(M, "Relative", "Relative\\Uninst.exe");
    // Commands that are no full path to a file, such as this one, add no folders.
    Register(M, "Installer", "MsiExec.exe /X{1234}");
    // An entry listed without any values, so it has no UninstallString and is skipped when the
    // list is read.
    M.SubKeys[ListKey].push_back("No command");
    M.Load(MinimalIni);
    // The folders come out in lower case with a closing backslash, so letter case no longer
    // matters when they are matched with the new log.
    EXPECT_EQ(M.PlanInstall().Uninstaller.CreatedFolders,
              (TLines{"c:\\program files\\brindle\\", "c:\\program files\\brindle\\echo 1\\"}));
}

}  // namespace

// What the run deletes before it writes is decided by the plan: the entries
// that start the uninstaller it replaces, the carried lines whose item is
// gone, the links it replaces.
TEST(InstallPlan, WhatTheRunReplaces)
{
    // Changes ASCII letters only and works on a copy, giving paths that differ from the fixtures
    // in letter case alone.
    const auto Upper = [](std::string Text) {
        for (char& C : Text)
            if (C >= 'a' && C <= 'z')
                C = static_cast<char>(C - 'a' + 'A');
        return Text;
    };
    const std::string File = Dest + "\\Uninst.exe";
    const std::string Programs = "C:\\Users\\me\\Start Menu\\Programs\\";
    TFakeModel M;
    // The same stored folders as in the test of the earlier log, without which some of OwnLines
    // would not count as the product's.
    M.Registry["M\\software\\vst"] = {{"VstPluginsPath", "C:\\VstPlugins"}};
    M.SubKeys["M\\software\\brindle\\echo"] = {"2.0"};
    M.Registry["M\\software\\brindle\\echo\\2.0"] = {{"VstPluginFolder", "C:\\Old Vst"}};
    // Entries are chosen by the program they start and not by their name. This one and the next
    // start the replaced file, quoted or not and in either letter case; Uninst2.exe is another
    // file, and a command with arguments is not a plain path to it.
    Register(M, "Brindle Echo 2.00", "\"" + File + "\"");
    Register(M, "Echo (old name)", Upper(File));
    Register(M, "Brindle Reverb 1.10", "\"" + Dest + "\\Uninst2.exe\"");
    Register(M, "With arguments", "\"" + File + "\" /S");
    PlaceUninstaller(M, File, "Brindle Echo", OwnLines);
    // The Readme file and the user's registry key, by their positions in OwnLines; adding a line
    // before them shifts both.
    M.Gone = {OwnLines[3], OwnLines[9]};
    // The first two links point to the new link's target from its own folder, the second in
    // capitals. The others differ in one respect each: another target, a subfolder, the desktop.
    M.Links = {
        {Programs + "Echo Readme.lnk", Dest + "\\Readme.txt"},
        {Programs + "Old name.lnk", Upper(Dest) + "\\README.TXT"},
        {Programs + "Other.lnk", Dest + "\\Other.txt"},
        {Programs + "Sub\\Deeper.lnk", Dest + "\\Readme.txt"},
        {"C:\\Users\\me\\Desktop\\Readme.lnk", Dest + "\\Readme.txt"},
    };
    M.Load(MinimalIni + std::string("[Folders]\nPresets=$Documents\\Presets\n"
                                    "[Shortcuts]\nStartMenu=$ProgramFolder\\Readme.txt,Echo Readme\n"));
    M.Answers().SelectedShortcuts = scStartMenu;
    const TInstallPlan Plan = M.PlanInstall();
    EXPECT_EQ(Plan.Uninstaller.ReplacedEntries, (TLines{"Brindle Echo 2.00", "Echo (old name)"}));
    TLines Carried = OwnLines;
    // The higher position goes first, because erasing position 3 would move the key from 9 to 8.
    Carried.erase(Carried.begin() + 9);
    Carried.erase(Carried.begin() + 3);
    EXPECT_EQ(Plan.Uninstaller.EarlierLog, Carried);
    // Lines whose item is gone disappear silently; this list is for lines refused as not being the
    // product's.
    EXPECT_EQ(Plan.Uninstaller.NotCarried, TLines{});
    // Ends the test before the first shortcut is read if there is none.
    ASSERT_EQ(Plan.Shortcuts.size(), 1u);
    // The link of the same name is listed along with the one under an old name, in the path order
    // in which LinksTo returns them.
    EXPECT_EQ(Plan.Shortcuts[0].Replaces, (TLines{Programs + "Echo Readme.lnk", Programs + "Old name.lnk"}));
}
