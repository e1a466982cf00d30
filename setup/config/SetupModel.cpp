#include "SetupModel.h"

#include "FormatInteger.h"
#include "SetupIni.h"
#include "common/DateUtils.h"
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"

#include <cstring>
#include <utility>

namespace {

std::string WithLeadingBackslash(const std::string& Path)
{
    return !Path.empty() && Path[0] == '\\' ? Path : "\\" + Path;
}

// The setup data's date with the version as time of day: 2.01 gives 02:01.
int32_t ItemFileDate(int32_t SetupFileDate, const TProgramVersion& Version)
{
    const int32_t Hours = Version.Major, Minutes = Version.Minor * 10 + Version.Release;
    if (Hours < 0 || Hours > 23 || Minutes < 0 || Minutes > 59)
        throw EConvertError("Invalid argument to time encode");
    const TDateParts Day = DosDateTimeToParts(SetupFileDate);
    if (!IsValidDate(Day.Year, Day.Month, Day.Day))
        return 0;
    return DateTimeToDosDateTime(
        EncodeDateTime({Day.Year, Day.Month, Day.Day, Hours, Minutes, 0, 0}));
}

// The named folder variables and the folders they stand for.
// A variable that begins another comes after it, so that the longer one is
// replaced whole.
constexpr std::pair<const char*, std::string TSetupModel::*> NamedFolders[] = {
    {"$VstPluginFolder32", &TSetupModel::VstPluginFolder32},
    {"$Vst3PluginFolder32", &TSetupModel::Vst3PluginFolder32},
    {"$Documents", &TSetupModel::MyDocumentsFolder},
    {"$ProgramFolder", &TSetupModel::ProgramFolder},
    {"$VstPluginFolder", &TSetupModel::VstPluginFolder},
    {"$Vst3ProgramFolder", &TSetupModel::ProgramFolder},
    {"$Vst3PluginFolder", &TSetupModel::Vst3PluginFolder},
    {"$DigiPluginFolder", &TSetupModel::DigiPluginFolder},
    {"$ApplicationData", &TSetupModel::ApplicationDataFolder},
    {"$ClapPluginFolder", &TSetupModel::ClapPluginFolder},
    {"$AaxPluginFolder", &TSetupModel::AaxPluginFolder},
};

// The folder variables of the plug-in formats that the user may turn off: a
// text that holds one of a format turned off becomes empty.
constexpr std::pair<const char*, bool TSetupModel::*> SwitchedFolders[] = {
    {"$VstPluginFolder", &TSetupModel::VstPluginInstall},
    {"$Vst3PluginFolder", &TSetupModel::Vst3PluginInstall},
    {"$Vst3ProgramFolder", &TSetupModel::Vst3PluginInstall},
    {"$DigiPluginFolder", &TSetupModel::DigiPluginInstall},
    {"$ClapPluginFolder", &TSetupModel::ClapPluginInstall},
    {"$AaxPluginFolder", &TSetupModel::AaxPluginInstall},
    {"$VstPluginFolder32", &TSetupModel::X86PluginInstall},  // and VST 2's switch, which it begins with
    {"$Vst3PluginFolder32", &TSetupModel::X86PluginInstall},
};

}  // namespace

TSetupBundleItem::TSetupBundleItem(const TSetupModel& Model, const std::string& AName,
                                   const std::string& VersionText, const std::string& AProductName)
    : Name(AName), ProductName(AProductName)
{
    Version.SetAsString(VersionText);
    Caption = ExpandItemName(Model.BundleItemName + " " + VersionText);
    FileDate = ItemFileDate(Model.SetupFileDate(), Version);
}

std::string TSetupBundleItem::ExpandItemName(const std::string& Text) const
{
    return ReplaceAll(Text, "$BundleItem", Name);
}

std::string TSetupModel::FormatVersionKey(int32_t Major, int32_t Minor) const
{
    return std::to_string(Major) + "." + std::to_string(IgnoreMinorVersion ? 0 : Minor);
}

std::string TSetupModel::RegistryPath(const std::string& SubPath) const
{
    return RegistryRoot + "\\" + SubPath;
}

uint8_t TSetupModel::ComponentOptions(const std::string& ComponentName) const
{
    for (const std::string& Line : ComponentsOptions)
        if (Line.find('=') != std::string::npos && LineName(Line) == ComponentName &&
            LineValue(Line) == "NoOverwrite")
            return 1;
    return 0;
}

void TSetupModel::ApplySetupIni(const TStringList& IniLines, const TStringList& LicenseLines)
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

    LicenseText.clear();
    for (const std::string& Line : LicenseLines)
        LicenseText += Line + "\r\n";

    if (MissingSetupIniKey(Ini, IsBundle) || (!ProductCode.empty() && !IsValidProductCode(ProductCode)))
        throw Exception("Invalid configuration in Setup.ini");

    RegistryRoot = WithLeadingBackslash(RegistryRoot);
    if (IsBundle)
        BundleRegistryRoot = WithLeadingBackslash(BundleRegistryRoot);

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
    std::string Name = IsBundle ? ProductName : ProductName + " " + ProductVersion().AsString();
    if (!ProductSuffix.empty())
        Name += " " + ProductSuffix;
    return Name;
}

std::string TSetupModel::UninstallKeyName() const
{
    return ProductCode.empty() ? NamedUninstallKey() : ProductCode;
}

bool TSetupModel::IsValidProductCode(const std::string& Code)
{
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
    if (Name.empty())
        Name = ExtractFileName(RemoveBackslash(ProgramFolder));
    return ReplaceAll(Name, "\\", "-");
}

std::string TSetupModel::ExpandText(const std::string& Text) const
{
    std::string R = ReplaceAll(Text, "$ProductName", ProductName);
    R = ReplaceAll(R, "$FullProductName", FullProductName());
    R = ReplaceAll(R, "$ProductVersion", ProductVersion().AsString());
    R = ReplaceAll(R, "$PersonalizeInfo", PersonalizeInfo);
    R = ReplaceAll(R, "$InstallDescription", InstallDescription);
    R = ReplaceAll(R, "$BundleSelectHeading", BundleSelectHeading);
    return ReplaceAll(R, "$BundleSelectDescription", BundleSelectDescription);
}

std::string TSetupModel::ExpandFolders(const std::string& Text, const TSetupBundleItem* Item) const
{
    for (const auto& [Variable, Install] : SwitchedFolders)
        if (!(this->*Install) && Contains(Text, Variable))
            return std::string();
    if (!Item && Contains(Text, "$BundleItem"))
        return std::string();

    std::string R = Text;
    for (size_t I = 0; I < Folders.size(); ++I) {
        const std::string Variable = "%" + LineName(Folders[I]);
        if (Contains(R, Variable))
            R = ReplaceFirst(R, Variable, RemoveBackslash(FolderValue(I)));
    }
    for (const auto& [Variable, Folder] : NamedFolders)
        R = ReplaceFirst(R, Variable, RemoveBackslash(this->*Folder));
    if (Item) {
        R = ReplaceAll(R, "$BundleItemProductName", Item->ProductName);
        R = ReplaceAll(R, "$BundleItem", Item->Name);
    }
    return R;
}

bool TSetupModel::StartsWithFolderVariable(const std::string& Text) const
{
    for (const auto& Named : NamedFolders)
        if (Text.compare(0, std::strlen(Named.first), Named.first) == 0)
            return true;
    for (const std::string& Line : Folders) {
        const std::string Variable = "%" + LineName(Line);
        if (Variable.size() > 1 && Text.compare(0, Variable.size(), Variable) == 0)
            return true;
    }
    return false;
}

void TSetupModel::ShortcutLink(const std::string& Value, std::string& LinkName, std::string& Target) const
{
    const size_t Comma = Value.find(',');
    Target = ExpandFolders(Trim(Value.substr(0, Comma)), nullptr);
    LinkName = Comma == std::string::npos ? std::string() : Trim(ExpandText(Value.substr(Comma + 1)));
    if (LinkName.empty())
        LinkName = FileNameWithoutExt(Target);
    LinkName = ReplaceInvalidFileNameChars(LinkName);
}

std::string TSetupModel::FolderValue(size_t Index) const
{
    const std::string Written = LineValue(Folders.at(Index));
    if (!IsInstalled || ProductVersion().Major != InstalledVersion.Major)
        return Written;
    std::string ValueName, KeyPath, Stored;
    FolderRegistryValue(Index, InstalledVersionKey, ValueName, KeyPath);
    // A stored folder that is no full path would put files wherever Setup runs.
    if (ReadRegistryString(TRegistryRoot::CurrentUser, KeyPath, ValueName.c_str(), Stored) && IsAbsolutePath(Stored))
        return AddBackslash(Stored);
    return Written;
}

void TSetupModel::FolderRegistryValue(size_t Index, const std::string& AVersionKey,
                                      std::string& ValueName, std::string& KeyPath) const
{
    const std::string Name = LineName(Folders.at(Index));
    std::string Path;
    for (const std::string& Line : FoldersRegistry)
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
    const size_t Last = Path.rfind('\\');
    const std::string KeyPart = Last == std::string::npos ? std::string() : Path.substr(0, Last + 1);
    ValueName = Last == std::string::npos ? Path : Path.substr(Last + 1);
    if (!Item) {
        KeyPath = RemoveBackslash(RegistryPath(AVersionKey) + "\\" + KeyPart);
        return;
    }
    const std::string Expanded = RemoveBackslash(ExpandFolders(KeyPart, Item));
    KeyPath = Expanded.empty() ? std::string()
                               : BundleRegistryRoot + "\\" + Expanded + "\\" +
                                     FormatVersionKey(Item->Version.Major, Item->Version.Minor);
}

std::string TSetupModel::UninstallerFile(const std::string& Folder) const
{
    const std::string First = AddBackslash(Folder) + "Uninst.exe";
    std::string FirstFree;
    for (int N = 1; N <= 9; ++N) {
        std::string Path = First;
        if (N > 1)
            Path.insert(Path.size() - 4, 1, static_cast<char>('0' + N));
        const TUninstallerFile File = ReadUninstallerFile(Path);
        // A held file may be this product's running uninstaller; after a
        // free name it is passed over, as it could not be replaced.
        if ((File.Held && FirstFree.empty()) || (File.Readable && File.ProductName == ProductName))
            return Path;
        if (!File.Exists && FirstFree.empty())
            FirstFree = Path;
    }
    return FirstFree;
}

std::string TSetupModel::OtherProductIn(const std::string& Folder) const
{
    const TUninstallerFile File = ReadUninstallerFile(AddBackslash(Folder) + "Uninst.exe");
    if (!File.Readable || File.ProductName == ProductName)
        return std::string();
    return File.Version.Major > 0 ? File.ProductName + " " + File.Version.AsString() : File.ProductName;
}

std::string TSetupModel::ProductFile() const
{
    return ExpandFolders(CompleteProduct, nullptr);
}

std::string TSetupModel::ReadmeFile() const
{
    return ExpandFolders(CompleteReadme, nullptr);
}

void TSetupModel::ReadBundleInfo(const TStringList& Lines)
{
    for (const std::string& Line : Lines) {
        const size_t Eq = Line.find('=');
        if (Eq == std::string::npos || Eq == 0)
            continue;
        const std::string Name = Line.substr(0, Eq), Value = Line.substr(Eq + 1);
        const size_t Comma = Value.find(',');
        const std::string VersionText = Comma == std::string::npos ? Value : Value.substr(0, Comma);
        const std::string Product = Comma == std::string::npos ? Name : Value.substr(Comma + 1);
        BundleItems.push_back(std::make_unique<TSetupBundleItem>(*this, Name, VersionText, Product));
    }
}

void TSetupModel::CompleteConstruction()
{
    CompleteMessage = ExpandText(CompleteMessage);
    InstallDescription = ExpandText(InstallDescription);
    if (IsBundle)
        ReadBundleInfo(LoadBundleInfoLines());
    VersionKey = FormatVersionKey(ProductVersion().Major, ProductVersion().Minor);
    ApplicationDataFolder = AppDataFolder();
    MyDocumentsFolder = DocumentsFolder();
    VstPluginInstall = Vst3PluginInstall = DigiPluginInstall = ClapPluginInstall = AaxPluginInstall = true;
    FindPreviousVersion();
    FindProgramFolder();
    FindDigiPluginFolder();
    FindVstPluginFolder();
    FindVst3PluginFolder();
    FindModernPluginFolders();
    FindOwnerName();
}

void TSetupModel::FindPreviousVersion()
{
    IsInstalled = false;
    InstalledVersion = TProgramVersion();
    TStringList Names;
    if (!ReadRegistrySubKeys(TRegistryRoot::LocalMachine, RegistryRoot, Names))
        return;
    for (const std::string& Name : Names) {
        std::string Text;
        if (!ReadRegistryString(TRegistryRoot::LocalMachine, RegistryPath(Name), "VersionString", Text))
            Text.clear();
        if (Text.empty())
            Text = Name;
        TProgramVersion Found;
        try {
            Found.SetAsString(Text);
        } catch (const EProgramVersionError&) {
            continue;
        }
        if (Found.Major <= ProductVersion().Major && Found.Compare(InstalledVersion) > 0) {
            InstalledVersion = Found;
            IsInstalled = true;
        }
    }
    if (IsInstalled)
        InstalledVersionKey = FormatVersionKey(InstalledVersion.Major, InstalledVersion.Minor);
}

void TSetupModel::FindProgramFolder()
{
    ProgramFolder = AddBackslash(ProgramFilesFolder()) +
                    FormatInteger(DefaultFolder, ProductVersion().Major);
    InstalledLocation.clear();
    if (!IsInstalled)
        return;
    if (!ReadRegistryString(TRegistryRoot::LocalMachine, RegistryPath(InstalledVersionKey),
                            "Location", InstalledLocation))
        InstalledLocation.clear();
    if (!InstalledLocation.empty()) {
        const std::string Major = std::to_string(InstalledVersion.Major);
        for (const std::string& Line : InstalledFiles) {
            if (Line.find('=') == std::string::npos || LineName(Line) != Major)
                continue;
            if (!FileExists(AddBackslash(InstalledLocation) + LineValue(Line))) {
                InstalledLocation.clear();
                break;
            }
        }
    }
    if (InstalledLocation.empty()) {
        IsInstalled = false;
        return;
    }
    InstalledLocation = AddBackslash(InstalledLocation);
    if (ProductVersion().Major == InstalledVersion.Major)
        ProgramFolder = InstalledLocation;
}

void TSetupModel::FindDigiPluginFolder()
{
    DigiPluginFolder = AddBackslash(CommonFilesFolder()) + "Digidesign\\DAE\\Plug-Ins";
}

void TSetupModel::FindVstPluginFolder()
{
    VstPluginFolder.clear();
    if (!ReadRegistryString(TRegistryRoot::LocalMachine, "Software\\Vst", "VstPluginsPath",
                            VstPluginFolder))
        VstPluginFolder.clear();
    // Without a host's folder, the one the user chose for the earlier installation.
    if (VstPluginFolder.empty() && IsInstalled &&
        !ReadRegistryString(TRegistryRoot::LocalMachine, RegistryPath(InstalledVersionKey), VstFolderValue,
                            VstPluginFolder))
        VstPluginFolder.clear();
}

void TSetupModel::FindVst3PluginFolder()
{
    Vst3PluginFolder = AddBackslash(ShellCommonFilesFolder()) + "VST3";
    Vst3ItemList.clear();
    if (!IsBundle) {
        Vst3Available = HasVst3Components(nullptr);
        return;
    }
    Vst3Available = false;
    bool All = true;
    for (const auto& Item : BundleItems) {
        if (HasVst3Components(Item.get())) {
            if (!Vst3ItemList.empty())
                Vst3ItemList += ", ";
            Vst3ItemList += Item->Name;
            Vst3Available = true;
        } else {
            All = false;
        }
    }
    if (All)
        Vst3ItemList.clear();
}

void TSetupModel::FindModernPluginFolders()
{
    const std::string CommonFiles = AddBackslash(ShellCommonFilesFolder());
    ClapPluginFolder = CommonFiles + "CLAP";
    AaxPluginFolder = CommonFiles + "Avid\\Audio\\Plug-Ins";
    Vst3PluginFolder32 = AddBackslash(ShellCommonFilesX86Folder()) + "VST3";
    if (!ReadRegistryString(TRegistryRoot::LocalMachine32, "Software\\Vst", "VstPluginsPath", VstPluginFolder32))
        VstPluginFolder32.clear();
    ClapAvailable = HasComponentsIn("$ClapPluginFolder");
    AaxAvailable = HasComponentsIn("$AaxPluginFolder");
    X86Available = HasComponentsIn("$Vst3PluginFolder32") || HasComponentsIn("$VstPluginFolder32");
    X86PluginInstall = false;
    if (!IsInstalled || !HasModernFormats())
        return;
    // The formats chosen then are chosen again, unless the user says otherwise.
    const std::pair<const char*, bool TSetupModel::*> Choices[] = {{Vst3ChoiceValue, &TSetupModel::Vst3PluginInstall},
                                                                   {ClapChoiceValue, &TSetupModel::ClapPluginInstall},
                                                                   {AaxChoiceValue, &TSetupModel::AaxPluginInstall},
                                                                   {X86ChoiceValue, &TSetupModel::X86PluginInstall}};
    for (const auto& [Name, Install] : Choices) {
        std::string Chosen;
        if (ReadRegistryString(TRegistryRoot::LocalMachine, RegistryPath(InstalledVersionKey), Name, Chosen) &&
            (Chosen == "0" || Chosen == "1"))
            this->*Install = Chosen == "1";
    }
}

void TSetupModel::FindOwnerName()
{
    InstalledOwner.clear();
    if (IsInstalled) {
        std::string ValueName, KeyPath;
        SplitRegistryPath(PersonalizeOwner, InstalledVersionKey, nullptr, ValueName, KeyPath);
        if (!ReadRegistryString(TRegistryRoot::CurrentUser, KeyPath, ValueName.c_str(), InstalledOwner))
            InstalledOwner.clear();
    }
    OwnerName = InstalledOwner;
    if (OwnerName.empty() && !CurrentUserName(OwnerName))
        OwnerName.clear();
}

bool TSetupModel::HasVst3Components(const TSetupBundleItem* Item) const
{
    for (const std::string& Line : Components) {
        if (Line.find('=') == std::string::npos || !IsVst3Destination(LineValue(Line)))
            continue;
        const std::string Folder = ExpandFolders(LineName(Line), Item);
        if (!Folder.empty() && ComponentSize(Folder) > 0)
            return true;
    }
    return false;
}

bool TSetupModel::HasComponentsIn(const char* Variable) const
{
    for (const std::string& Line : Components) {
        if (Line.find('=') == std::string::npos || !Contains(LineValue(Line), Variable))
            continue;
        if (!IsBundle) {
            const std::string Folder = ExpandFolders(LineName(Line), nullptr);
            if (!Folder.empty() && ComponentSize(Folder) > 0)
                return true;
        }
        for (const auto& Item : BundleItems) {
            const std::string Folder = ExpandFolders(LineName(Line), Item.get());
            if (!Folder.empty() && ComponentSize(Folder) > 0)
                return true;
        }
    }
    return false;
}

bool TSetupModel::IsVst3Destination(const std::string& Destination)
{
    return Contains(Destination, "Vst3");
}

void TSetupModel::SetProgramFolder(const std::string& Path)
{
    ProgramFolder = AddBackslash(Path);
}

void TSetupModel::RenameForVst3(std::string& FileName)
{
    const size_t Dot = FileName.rfind('.');
    const size_t Sep = FileName.find_last_of("\\:");
    if (Dot == std::string::npos || (Sep != std::string::npos && Dot < Sep))
        return;
    // A bundle is copied as it is: its binary, and helper DLLs that it loads by name.
    for (size_t End = FileName.find('\\'); End != std::string::npos && End < Sep; End = FileName.find('\\', End + 1))
        if (End >= 5 && SameTextAscii(FileName.substr(End - 5, 5), ".vst3"))
            return;
    if (SameTextAscii(FileName.substr(Dot), ".dll"))
        FileName = FileName.substr(0, Dot) + ".vst3";
}
