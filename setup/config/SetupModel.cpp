/*
 * Turns the lines of Setup.ini into FConfig and answers the installer's questions from it.
 * LoadConfiguration runs first: it fills the configuration, expands its texts, adds the bundle
 * items and works out the version key. Later calls combine FConfig with the user's choices in
 * FAnswers and the detected state in FMachine. Most paths go through ExpandFolders, where an empty
 * result means that the entry does not apply. Registry, file and component queries are virtual
 * calls, so this code touches no machine state directly.
 */
#include "SetupModel.h"

#include "FormatInteger.h"
#include "SetupIni.h"
#include "common/DateUtils.h"
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

// "Software\Echo" becomes "\Software\Echo"; a path that has its backslash stays as it is, and an
// empty one becomes "\".
std::string WithLeadingBackslash(const std::string& Path)
{
    return !Path.empty() && Path[0] == '\\' ? Path : "\\" + Path;
}

// The setup data's date with the version as time of day: 2.01 gives 02:01.
int32_t ItemFileDate(int32_t SetupFileDate, const TProgramVersion& Version)
{
    // Minor gives the tens of the minutes and Release the units: Major 2, Minor 1, Release 5 is
    // 02:15. Major 24 or Minor 6 is no time of day and raises.
    const int32_t Hours = Version.Major, Minutes = Version.Minor * 10 + Version.Release;
    if (Hours < 0 || Hours > 23 || Minutes < 0 || Minutes > 59)
        throw EConvertError("Invalid argument to time encode");
    const TDateParts Day = DosDateTimeToParts(SetupFileDate);
    // A setup date that is no calendar day gives 0 instead of an error; the version has been
    // checked by then.
    if (!IsValidDate(Day.Year, Day.Month, Day.Day))
        return 0;
    return DateTimeToDosDateTime(
        EncodeDateTime({Day.Year, Day.Month, Day.Day, Hours, Minutes, 0, 0}));
}

// The named folder variables and the folders they stand for: an answer's,
// or where none, what detection found.
// A variable that begins another comes after it, so that the longer one is
// replaced whole.
struct TNamedFolder {
    // Each entry of the table sets exactly one of Answer and Found and leaves the other null;
    // ExpandFolders relies on this when it picks the source.
    const char* Variable;
    std::string TAnswers::*Answer;
    std::string TMachineState::*Found;
};
// "$Vst3ProgramFolder" and "$ProgramFolder" stand for the same folder. They are separate names so
// that SwitchedFolders can drop the first when VST 3 is turned off.
constexpr TNamedFolder NamedFolders[] = {
    {"$VstPluginFolder32", &TAnswers::VstPluginFolder32, nullptr},
    {"$Vst3PluginFolder32", &TAnswers::Vst3PluginFolder32, nullptr},
    {"$Documents", nullptr, &TMachineState::MyDocumentsFolder},
    {"$ProgramFolder", &TAnswers::ProgramFolder, nullptr},
    {"$VstPluginFolder", &TAnswers::VstPluginFolder, nullptr},
    {"$Vst3ProgramFolder", &TAnswers::ProgramFolder, nullptr},
    {"$Vst3PluginFolder", &TAnswers::Vst3PluginFolder, nullptr},
    {"$DigiPluginFolder", &TAnswers::DigiPluginFolder, nullptr},
    {"$ApplicationData", nullptr, &TMachineState::ApplicationDataFolder},
    {"$ClapPluginFolder", &TAnswers::ClapPluginFolder, nullptr},
    {"$AaxPluginFolder", &TAnswers::AaxPluginFolder, nullptr},
};

// The folder variables of the plug-in formats that the user may turn off: a
// text that holds one of a format turned off becomes empty.
constexpr std::pair<const char*, bool TAnswers::*> SwitchedFolders[] = {
    {"$VstPluginFolder", &TAnswers::VstPluginInstall},
    {"$Vst3PluginFolder", &TAnswers::Vst3PluginInstall},
    {"$Vst3ProgramFolder", &TAnswers::Vst3PluginInstall},
    {"$DigiPluginFolder", &TAnswers::DigiPluginInstall},
    {"$ClapPluginFolder", &TAnswers::ClapPluginInstall},
    {"$AaxPluginFolder", &TAnswers::AaxPluginInstall},
    {"$VstPluginFolder32", &TAnswers::X86PluginInstall},  // and VST 2's switch, which it begins with
    {"$Vst3PluginFolder32", &TAnswers::X86PluginInstall},
};

}  // namespace

TSetupBundleItem::TSetupBundleItem(const TSetupModel& Model, const std::string& AName,
                                   const std::string& VersionText, const std::string& AProductName)
    : Name(AName), ProductName(AProductName)
{
    // Version must be set before FileDate is worked out from it. The caption uses VersionText as
    // written, not the parsed version.
    Version.SetAsString(VersionText);
    Caption = ExpandItemName(Model.Config().BundleItemName + " " + VersionText);
    FileDate = ItemFileDate(Model.SetupFileDate(), Version);
}

std::string TSetupBundleItem::ExpandItemName(const std::string& Text) const
{
    return ReplaceAll(Text, "$BundleItem", Name);
}

std::string TSetupModel::FormatVersionKey(int32_t Major, int32_t Minor) const
{
    // Version 2.5 gives "2.5", or "2.0" when minor versions are ignored, so that all 2.x versions
    // share one registry key. The release number does not take part.
    return std::to_string(Major) + "." + std::to_string(FConfig.IgnoreMinorVersion ? 0 : Minor);
}

std::string TSetupModel::RegistryPath(const std::string& SubPath) const
{
    // RegistryRoot already starts with a backslash, as ApplySetupIni adds a missing one.
    return FConfig.RegistryRoot + "\\" + SubPath;
}

uint8_t TSetupModel::ComponentOptions(const std::string& ComponentName) const
{
    // Each line of the component counts, not just the first. Name and option must match in case,
    // and an option other than NoOverwrite has no effect here.
    for (const std::string& Line : FConfig.ComponentsOptions)
        if (Line.find('=') != std::string::npos && LineName(Line) == ComponentName &&
            LineValue(Line) == "NoOverwrite")
            return 1;
    return 0;
}

void TSetupConfig::ApplySetupIni(const TStringList& IniLines, const TStringList& LicenseLines)
{
    const TSetupIni Ini(IniLines);
    IsBundle = Ini.ReadSwitch(SetupIniKey("Setup", "IsBundle"));
    ProductName = Ini.ReadString(SetupIniKey("Setup", "ProductName"));
    ProductSuffix = Ini.ReadString(SetupIniKey("Setup", "ProductSuffix"));
    ProductCode = Ini.ReadString(SetupIniKey("Setup", "ProductCode"));
    Publisher = Ini.ReadString(SetupIniKey("Setup", "Publisher"));
    ShortcutFolder = Ini.ReadString(SetupIniKey("Setup", "ShortcutFolder"));
    RegistryRoot = Ini.ReadString(SetupIniKey("Setup", "RegistryRoot"));
    InstallDescription = Ini.ReadString(SetupIniKey("Setup", "InstallDescription"));
    IgnoreMinorVersion = Ini.ReadSwitch(SetupIniKey("Setup", "IgnoreMinorVersion"));
    DefaultFolder = Ini.ReadString(SetupIniKey("Setup", "DefaultFolder"));
    PersonalizeOwner = Ini.ReadString(SetupIniKey("Setup", "PersonalizeOwner"));
    PersonalizeInfo = Ini.ReadString(SetupIniKey("Setup", "PersonalizeInfo"));
    BundleSelectHeading = Ini.ReadString(SetupIniKey("Setup", "BundleSelectHeading"));
    BundleSelectDescription = Ini.ReadString(SetupIniKey("Setup", "BundleSelectDescription"));
    BundleRegistryRoot = Ini.ReadString(SetupIniKey("Setup", "BundleRegistryRoot"));
    BundleItemName = Ini.ReadString(SetupIniKey("Setup", "BundleItemName"));

    // Only the pages switched on in the file set their bit; the bits are combined, so the order of
    // these tests does not matter.
    Pages = 0;
    if (Ini.ReadSwitch(SetupIniKey("Pages", "VstPluginFolder")))
        Pages |= pfVstPluginFolder;
    if (Ini.ReadSwitch(SetupIniKey("Pages", "DigiPluginFolder")))
        Pages |= pfDigiPluginFolder;
    if (Ini.ReadSwitch(SetupIniKey("Pages", "Personalization")))
        Pages |= pfPersonalization;

    InstalledFiles = Ini.ReadSection(SetupIniList("InstalledFiles"));
    Folders = Ini.ReadSection(SetupIniList("Folders"));
    FoldersRegistry = Ini.ReadSection(SetupIniList("FoldersRegistry"));
    Components = Ini.ReadSection(SetupIniList("Components"));
    ComponentsOptions = Ini.ReadSection(SetupIniList("ComponentsOptions"));
    CallLibraries = Ini.ReadSection(SetupIniList("CallLibraries"));
    RegistrySettings = Ini.ReadSection(SetupIniList("RegistrySettings"));
    GlobalRegistrySettings = Ini.ReadSection(SetupIniList("GlobalRegistrySettings"));
    Shortcuts = Ini.ReadSection(SetupIniList("Shortcuts"));

    CompleteMessage = Ini.ReadString(SetupIniKey("Complete", "Message"));
    CompleteReadme = Ini.ReadString(SetupIniKey("Complete", "Readme"));
    CompleteProduct = Ini.ReadString(SetupIniKey("Complete", "Product"));

    // Each line gets its own line end, the last one too.
    LicenseText.clear();
    for (const std::string& Line : LicenseLines)
        LicenseText += Line + "\r\n";

    // An empty product code is allowed, and UninstallKeyName then uses a name instead. A code that
    // is present must be valid, since it becomes a registry key name.
    if (MissingSetupIniKey(Ini, IsBundle) || (!ProductCode.empty() && !TSetupModel::IsValidProductCode(ProductCode)))
        throw Exception("Invalid configuration in Setup.ini");

    // RegistryPath and SplitRegistryPath put these roots in front without adding a backslash, so
    // it is settled here once.
    RegistryRoot = WithLeadingBackslash(RegistryRoot);
    if (IsBundle)
        BundleRegistryRoot = WithLeadingBackslash(BundleRegistryRoot);

    // Tells which shortcuts can be offered at all. The names are matched without case, and a line
    // with another name or without "=" sets no bit.
    AvailableShortcuts = 0;
    for (const std::string& Line : Shortcuts) {
        if (SameTextAscii(LineName(Line), "StartMenu"))
            AvailableShortcuts |= scStartMenu;
        else if (SameTextAscii(LineName(Line), "Desktop"))
            AvailableShortcuts |= scDesktop;
    }
}

std::string TSetupModel::FullProductName() const
{
    // A single product carries its version, a bundle does not, as its items have versions of their
    // own. The suffix comes last in both cases.
    std::string Name = FConfig.IsBundle ? FConfig.ProductName : FConfig.ProductName + " " + ProductVersion().AsString();
    if (!FConfig.ProductSuffix.empty())
        Name += " " + FConfig.ProductSuffix;
    return Name;
}

std::string TSetupModel::UninstallKeyName() const
{
    return FConfig.ProductCode.empty() ? NamedUninstallKey() : FConfig.ProductCode;
}

bool TSetupModel::IsValidProductCode(const std::string& Code)
{
    // "Echo-2" passes; "..", a code with a backslash and an empty one do not. 64 characters are
    // still accepted, 65 are not.
    bool Named = false;  // not of punctuation alone, such as ".."
    for (const char C : Code) {
        const bool Alphanumeric = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
        if (!Alphanumeric && C != '.' && C != '-' && C != '_')
            return false;
        Named = Named || Alphanumeric;
    }
    return Named && Code.size() <= 64;
}

std::string TSetupModel::NamedUninstallKey() const
{
    std::string Name = Trim(FullProductName());
    // With no usable name the last part of the program folder serves: "C:\Programs\Echo\" gives
    // "Echo".
    if (Name.empty())
        Name = ExtractFileName(RemoveBackslash(FAnswers.ProgramFolder));
    // A backslash would split the name into nested registry keys, so "A\B" becomes "A-B".
    return ReplaceAll(Name, "\\", "-");
}

std::string TSetupModel::ExpandText(const std::string& Text) const
{
    // The order matters: a value put in is searched by the later steps but not by the earlier
    // ones. A product name that holds "$ProductVersion" is therefore expanded too.
    std::string R = ReplaceAll(Text, "$ProductName", FConfig.ProductName);
    R = ReplaceAll(R, "$FullProductName", FullProductName());
    R = ReplaceAll(R, "$ProductVersion", ProductVersion().AsString());
    R = ReplaceAll(R, "$PersonalizeInfo", FConfig.PersonalizeInfo);
    R = ReplaceAll(R, "$InstallDescription", FConfig.InstallDescription);
    R = ReplaceAll(R, "$BundleSelectHeading", FConfig.BundleSelectHeading);
    return ReplaceAll(R, "$BundleSelectDescription", FConfig.BundleSelectDescription);
}

std::string TSetupModel::ExpandFolders(const std::string& Text, const TSetupBundleItem* Item) const
{
    // One variable of a format turned off empties the whole text, so callers must treat an empty
    // result as "leave this entry out" and not as a path.
    for (const auto& [Variable, Install] : SwitchedFolders)
        if (!(FAnswers.*Install) && Contains(Text, Variable))
            return std::string();
    // This also catches "$BundleItemProductName", which begins the same way. Without an item there
    // is nothing to put in for either.
    if (!Item && Contains(Text, "$BundleItem"))
        return std::string();

    std::string R = Text;
    // The "%" folders come before the named ones because their values may hold named variables:
    // "%Presets" written as "$Documents\Echo" is finished by the next loop. FolderValue may read
    // the registry, so it is called only for a folder that the text uses.
    for (size_t I = 0; I < FConfig.Folders.size(); ++I) {
        const std::string Variable = "%" + LineName(FConfig.Folders[I]);
        if (Contains(R, Variable))
            R = ReplaceFirst(R, Variable, RemoveBackslash(FolderValue(I)));
    }
    // The folder loses its trailing backslash because the text brings its own:
    // "$ProgramFolder\Echo.exe" with "C:\Programs\Echo\" gives "C:\Programs\Echo\Echo.exe". Only
    // the first occurrence of each variable is replaced.
    for (const TNamedFolder& Named : NamedFolders)
        R = ReplaceFirst(R, Named.Variable,
                         RemoveBackslash(Named.Answer ? FAnswers.*Named.Answer : FMachine.*Named.Found));
    if (Item) {
        // The longer variable must go first. Otherwise an item named Delay would turn
        // "$BundleItemProductName" into "DelayProductName".
        R = ReplaceAll(R, "$BundleItemProductName", Item->ProductName);
        R = ReplaceAll(R, "$BundleItem", Item->Name);
    }
    return R;
}

bool TSetupModel::StartsWithFolderVariable(const std::string& Text) const
{
    // Only the beginning of the text is compared, and whether a plug-in format is turned off plays
    // no part.
    for (const auto& Named : NamedFolders)
        if (Text.compare(0, std::strlen(Named.Variable), Named.Variable) == 0)
            return true;
    for (const std::string& Line : FConfig.Folders) {
        const std::string Variable = "%" + LineName(Line);
        // A line without "=" has an empty name and leaves just "%", which must not match every
        // text that starts with a percent sign.
        if (Variable.size() > 1 && Text.compare(0, Variable.size(), Variable) == 0)
            return true;
    }
    return false;
}

void TSetupModel::ShortcutLink(const std::string& Value, std::string& LinkName, std::string& Target) const
{
    // "$ProgramFolder\Echo.exe, Echo Editor" splits at the first comma into target and link name;
    // further commas belong to the name. Without a comma the whole value is the target.
    const size_t Comma = Value.find(',');
    Target = ExpandFolders(Trim(Value.substr(0, Comma)), nullptr);
    LinkName = Comma == std::string::npos ? std::string() : Trim(ExpandText(Value.substr(Comma + 1)));
    // With no name given, the link is called after its target: "Echo.exe" gives "Echo".
    if (LinkName.empty())
        LinkName = FileNameWithoutExt(Target);
    // Done last, because the expanded product texts may bring in characters that a file name
    // cannot have.
    LinkName = ReplaceInvalidFileNameChars(LinkName);
}

std::string TSetupModel::FolderValue(size_t Index) const
{
    const std::string Written = LineValue(FConfig.Folders.at(Index));
    // Only an installation of the same major version passes on its folders; otherwise the folder
    // written in Setup.ini holds, still with its variables unexpanded.
    if (!FMachine.IsInstalled || ProductVersion().Major != FMachine.InstalledVersion.Major)
        return Written;
    std::string ValueName, KeyPath, Stored;
    // The key of the installed version is used, not that of the version being set up, as the two
    // may differ in the minor number.
    FolderRegistryValue(Index, FMachine.InstalledVersionKey, ValueName, KeyPath);
    // A stored folder that is no full path would put files wherever Setup runs.
    if (ReadRegistryString(TRegistryRoot::CurrentUser, KeyPath, ValueName.c_str(), Stored) && IsAbsolutePath(Stored))
        return AddBackslash(Stored);
    return Written;
}

void TSetupModel::FolderRegistryValue(size_t Index, const std::string& AVersionKey,
                                      std::string& ValueName, std::string& KeyPath) const
{
    const std::string Name = LineName(FConfig.Folders.at(Index));
    std::string Path;
    // The first line with the folder's name wins. Without one Path stays empty, which leads to an
    // empty value name directly under the version key.
    for (const std::string& Line : FConfig.FoldersRegistry)
        if (Line.find('=') != std::string::npos && SameTextAscii(LineName(Line), Name)) {
            Path = LineValue(Line);
            break;
        }
    SplitRegistryPath(Path, AVersionKey, nullptr, ValueName, KeyPath);
}

void TSetupModel::SplitRegistryPath(const std::string& Path, const std::string& AVersionKey,
                                    const TSetupBundleItem* Item, std::string& ValueName,
                                    std::string& KeyPath) const
{
    // The part after the last backslash names the value. With root "\Software\Echo" and version
    // key "2.0", "Paths\Vst" gives value "Vst" in "\Software\Echo\2.0\Paths", and plain "Vst"
    // gives the same value in "\Software\Echo\2.0".
    const size_t Last = Path.rfind('\\');
    const std::string KeyPart = Last == std::string::npos ? std::string() : Path.substr(0, Last + 1);
    ValueName = Last == std::string::npos ? Path : Path.substr(Last + 1);
    if (!Item) {
        KeyPath = RemoveBackslash(RegistryPath(AVersionKey) + "\\" + KeyPart);
        return;
    }
    // For a bundle item the version comes after the key and is the item's own; AVersionKey is not
    // used. "$BundleItem\Path" for Delay 1.2 leads to "Delay\1.2" under the bundle's root. An
    // empty key part, or one that ExpandFolders drops, leaves KeyPath empty.
    const std::string Expanded = RemoveBackslash(ExpandFolders(KeyPart, Item));
    KeyPath = Expanded.empty() ? std::string()
                               : FConfig.BundleRegistryRoot + "\\" + Expanded + "\\" +
                                     FormatVersionKey(Item->Version.Major, Item->Version.Minor);
}

std::string TSetupModel::UninstallerFile(const std::string& Folder) const
{
    const std::string First = AddBackslash(Folder) + "Uninst.exe";
    std::string FirstFree;
    // Tries Uninst.exe, then Uninst2.exe to Uninst9.exe. The search goes on past a free name, as
    // this product's uninstaller may have a higher number: with a foreign Uninst.exe, no
    // Uninst2.exe and our own Uninst3.exe, the result is Uninst3.exe.
    for (int N = 1; N <= 9; ++N) {
        std::string Path = First;
        // The digit goes in front of the four characters of ".exe".
        if (N > 1)
            Path.insert(Path.size() - 4, 1, static_cast<char>('0' + N));
        const TUninstallerFile File = ReadUninstallerFile(Path);
        // A held file may be this product's running uninstaller; after a
        // free name it is passed over, as it could not be replaced.
        if ((File.Held && FirstFree.empty()) || (File.Readable && File.ProductName == FConfig.ProductName))
            return Path;
        if (!File.Exists && FirstFree.empty())
            FirstFree = Path;
    }
    // Empty when all nine names are taken by files that are neither held nor this product's.
    return FirstFree;
}

std::string TSetupModel::OtherProductIn(const std::string& Folder) const
{
    // Looks only at the unnumbered name. A file that is missing, held or unreadable counts as no
    // other product.
    const TUninstallerFile File = ReadUninstallerFile(AddBackslash(Folder) + "Uninst.exe");
    if (!File.Readable || File.ProductName == FConfig.ProductName)
        return std::string();
    // A major version of 0 is taken as no version to show, so the name stands alone.
    return File.Version.Major > 0 ? File.ProductName + " " + File.Version.AsString() : File.ProductName;
}

std::string TSetupModel::ProductFile() const
{
    return ExpandFolders(FConfig.CompleteProduct, nullptr);
}

std::string TSetupModel::ReadmeFile() const
{
    return ExpandFolders(FConfig.CompleteReadme, nullptr);
}

void TSetupModel::ReadBundleInfo(const TStringList& Lines)
{
    for (const std::string& Line : Lines) {
        // "Delay=1.2,Echo Delay" gives the name Delay, version 1.2 and product name Echo Delay.
        // Without a comma the item's name is also its product name. Lines without "=" or with
        // nothing before it are skipped.
        const size_t Eq = Line.find('=');
        if (Eq == std::string::npos || Eq == 0)
            continue;
        const std::string Name = Line.substr(0, Eq), Value = Line.substr(Eq + 1);
        const size_t Comma = Value.find(',');
        const std::string VersionText = Comma == std::string::npos ? Value : Value.substr(0, Comma);
        const std::string Product = Comma == std::string::npos ? Name : Value.substr(Comma + 1);
        // Each item is allocated by itself, so its address stays the same while the list grows.
        FConfig.BundleItems.push_back(std::make_unique<TSetupBundleItem>(*this, Name, VersionText, Product));
    }
}

void TSetupModel::LoadConfiguration(const TStringList& IniLines, const TStringList& LicenseLines)
{
    // Rebuilt in place: assigning a fresh value moves every member, 1 KB of
    // Setup.exe. Nothing can throw between the two.
    static_assert(std::is_nothrow_default_constructible_v<TSetupConfig>);
    // This also destroys the bundle items of an earlier load, so a pointer to one must not be kept
    // across this call.
    std::destroy_at(&FConfig);
    std::construct_at(&FConfig);
    FConfig.ApplySetupIni(IniLines, LicenseLines);
    FConfig.CompleteMessage = ExpandText(FConfig.CompleteMessage);
    FConfig.InstallDescription = ExpandText(FConfig.InstallDescription);
    // Must follow ApplySetupIni: IsBundle is known only then, and each item builds its caption
    // from BundleItemName.
    if (FConfig.IsBundle)
        ReadBundleInfo(LoadBundleInfoLines());
    // Also depends on ApplySetupIni, through IgnoreMinorVersion.
    FConfig.VersionKey = FormatVersionKey(ProductVersion().Major, ProductVersion().Minor);
    FConfig.DefaultFolderOfVersion = FormatInteger(FConfig.DefaultFolder, ProductVersion().Major);
}

bool TSetupModel::HasVst3Components(const TSetupBundleItem* Item) const
{
    for (const std::string& Line : FConfig.Components) {
        // The destination is only searched for its VST 3 mark and not expanded, so a destination
        // folder whose format is turned off does not hide the component.
        if (Line.find('=') == std::string::npos || !IsVst3Destination(LineValue(Line)))
            continue;
        const std::string Folder = ExpandFolders(LineName(Line), Item);
        // A component counts only when the setup data holds bytes for it; a line in Setup.ini
        // alone is not enough.
        if (!Folder.empty() && ComponentSize(Folder) > 0)
            return true;
    }
    return false;
}

bool TSetupModel::HasComponentsIn(const char* Variable) const
{
    for (const std::string& Line : FConfig.Components) {
        // The variable is searched as part of the text, so "$VstPluginFolder" also finds
        // destinations in "$VstPluginFolder32".
        if (Line.find('=') == std::string::npos || !Contains(LineValue(Line), Variable))
            continue;
        if (!FConfig.IsBundle) {
            const std::string Folder = ExpandFolders(LineName(Line), nullptr);
            if (!Folder.empty() && ComponentSize(Folder) > 0)
                return true;
        }
        // A single product has no items and falls through here. In a bundle one item with files is
        // enough, so the first hit ends the search.
        for (const auto& Item : FConfig.BundleItems) {
            const std::string Folder = ExpandFolders(LineName(Line), Item.get());
            if (!Folder.empty() && ComponentSize(Folder) > 0)
                return true;
        }
    }
    return false;
}

bool TSetupModel::IsVst3Destination(const std::string& Destination)
{
    // Matches each of the VST 3 variables, "$Vst3PluginFolder", "$Vst3PluginFolder32" and
    // "$Vst3ProgramFolder", but also a folder written out with "Vst3" in its name.
    return Contains(Destination, "Vst3");
}

void TSetupModel::RenameForVst3(std::string& FileName)
{
    const size_t Dot = FileName.rfind('.');
    const size_t Sep = FileName.find_last_of("\\:");
    // A dot before the last separator belongs to a folder: "C:\Echo.1\Readme" has no extension and
    // stays as it is.
    if (Dot == std::string::npos || (Sep != std::string::npos && Dot < Sep))
        return;
    // A bundle is copied as it is: its binary, and helper DLLs that it loads by name.
    for (size_t End = FileName.find('\\'); End != std::string::npos && End < Sep; End = FileName.find('\\', End + 1))
        if (End >= 5 && SameTextAscii(FileName.substr(End - 5, 5), ".vst3"))
            return;
    // Changes the caller's string in place: "Echo.dll" and "Echo.DLL" both become "Echo.vst3",
    // while other extensions are kept.
    if (SameTextAscii(FileName.substr(Dot), ".dll"))
        FileName = FileName.substr(0, Dot) + ".vst3";
}
