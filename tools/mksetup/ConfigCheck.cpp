/*
 * Takes a product folder's settings, licence, bundle list, picture and plug-ins through the
 * installer's own model and a series of checks. CheckConfiguration drives it: it checks the names,
 * loads a TProductModel, adds the bundle items and hands that model to helpers that expand
 * variables and look up folders with it. The model must therefore be loaded before the helpers
 * run, and the bundle items before the component folders are checked. Warnings gather in one
 * shared list, but RefuseAt throws, so the first error ends the run and the warnings found until
 * then are not returned.
 */
#include "ConfigCheck.h"
#include "Diagnostics.h"
#include "HostSystem.h"
#include "JpegDecoder.h"
#include "NameCheck.h"
#include "PluginCheck.h"
#include "ProductModel.h"
#include "VersionText.h"

#include "common/DateUtils.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"
#include "config/FormatInteger.h"
#include "config/SetupIni.h"
#include "config/SetupSchema.h"
#include "data/OwnableKeys.h"

namespace {

std::string At(const TSourceEntry& File, int Line)
{
    return Located(File.SourcePath, Line);
}

// A destination that neither is a full path nor begins with a folder
// variable can only expand to a relative path, which the install run passes
// over.
void CheckDestinations(const TSetupModel& Model, const TSetupIni& Ini, const TSourceEntry& IniFile)
{
    // In these sections the destination is the value up to its first comma. Without a comma, find
    // gives npos and substr takes the whole value.
    for (const char* Section : {"Components", "Folders", "Shortcuts"}) {
        const TStringList Lines = Ini.ReadSection(Section);
        for (size_t I = 0; I < Lines.size(); ++I) {
            const std::string Value = LineValue(Lines[I]);
            const std::string Path = Trim(Value.substr(0, Value.find(',')));
            // An empty destination passes: the check is for paths that are written but relative,
            // such as "Brindle\Docs".
            if (Path.empty() || IsAbsolutePath(Path) || Model.StartsWithFolderVariable(Path))
                continue;
            RefuseAt(At(IniFile, Ini.LineNumberOf(Section, I)), "[" + std::string(Section) + "] \"" + Path +
                                                                     "\" is no full path and would be passed over: "
                                                                     "begin it with a folder variable such as "
                                                                     "$ProgramFolder");
        }
    }
}

// Runs each caption through the replacement of invalid characters and warns when that changes it.
// It never refuses, since the link can still be made under the changed name.
void CheckShortcutCaptions(const TSetupModel& Model, const TSetupIni& Ini, const TSourceEntry& IniFile,
                           std::vector<std::string>& Warnings)
{
    const TStringList Lines = Ini.ReadSection("Shortcuts");
    for (size_t I = 0; I < Lines.size(); ++I) {
        const std::string Value = LineValue(Lines[I]);
        const size_t Comma = Value.find(',');
        if (Comma == std::string::npos)
            continue;
        // Variables are expanded first, because the text they stand for may itself hold a
        // character such as ":" that a file name cannot.
        const std::string Caption = Trim(Model.ExpandText(Value.substr(Comma + 1)));
        const std::string LinkName = ReplaceInvalidFileNameChars(Caption);
        if (LinkName != Caption)
            Warnings.push_back(WarningAt(At(IniFile, Ini.LineNumberOf("Shortcuts", I)),
                                         "[Shortcuts] caption \"" + Caption +
                                             "\" holds characters that a file name cannot; the link is named \"" +
                                             LinkName + "\""));
    }
}

// The bundle's items, one a line of BundleInfo.ini; a version that does not
// read back as written or cannot be a time of day is refused.
void ReadBundleItems(TProductModel& Model, const TSourceEntry& Bundle, std::vector<std::string>& Warnings)
{
    const TStringList Lines = ReadLines(Bundle);
    for (size_t I = 0; I < Lines.size(); ++I) {
        const std::string& Line = Lines[I];
        const std::string Where = At(Bundle, static_cast<int>(I + 1));
        const size_t Eq = Line.find('=');
        // A line needs a name before its "=". Blank lines pass silently; other lines without a
        // name earn a warning and are skipped.
        if (Eq == std::string::npos || Eq == 0) {
            if (!Trim(Line).empty())
                Warnings.push_back(WarningAt(Where, "not an item, so the installer ignores it: an item's line is "
                                                    "Name=Version[,ProductName], such as Echo=2.01,Brindle Echo"));
            continue;
        }
        const std::string Value = Line.substr(Eq + 1);
        const std::string VersionText = Value.substr(0, Value.find(','));
        TProgramVersion Version;
        const std::string Problem = ParseVersionText(VersionText, Version);
        if (!Problem.empty())
            RefuseAt(Where, Problem);
        // Minor and Release are the two digits after the point: 2.01 gives 0 * 10 + 1 = 1, the
        // minute of 02:01. 23.59 gives 59 and just passes; 1.60 gives 60 and is refused.
        if (Version.Major > 23 || Version.Minor * 10 + Version.Release > 59)
            RefuseAt(Where, "version " + Version.AsString() + " of \"" + Line.substr(0, Eq) +
                                "\" is above 23.59: the installer dates an item's files with its version as "
                                "the time of day (2.01 as 02:01), so the major number may be at most 23 and "
                                "the two digits after the point at most 59");
        // The model gets one line at a time, after its version has passed, so a refusal can name
        // the exact line and ignored lines never reach the model.
        Model.ReadBundleInfo({Line});
    }
    // Asks the model rather than counting lines, so a file of nothing but blank or ignored lines
    // is refused too.
    if (Model.Config().BundleItems.empty())
        RefuseAt(Bundle.SourcePath, "lists no product, so the wizard's bundle page could never be left: "
                                    "write one Name=Version[,ProductName] line for each");
}

// Each [Components] folder that the product folder lacks; a bundle item's
// folder ("VstX $BundleItem") for each item.
void CheckComponentFolders(const TSourceEntry& Root, const TSetupModel& Model, const TSetupIni& Ini,
                           const TSourceEntry& IniFile, std::vector<std::string>& Warnings)
{
    const TStringList Components = Ini.ReadSection("Components");
    for (size_t I = 0; I < Components.size(); ++I) {
        const std::string Folder = LineName(Components[I]);
        const std::string Where = At(IniFile, Ini.LineNumberOf("Components", I));
        // A name with "%", or below with a variable other than $BundleItem, is no literal folder
        // name, so there is nothing to look up.
        if (Folder.empty() || Contains(Folder, "%"))
            continue;
        if (!Contains(Folder, "$BundleItem")) {
            if (!Contains(Folder, "$") && !FindTopLevel(Root, Folder, true))
                Warnings.push_back(WarningAt(Where, "[Components] names the folder \"" + Folder +
                                                        "\", which the product folder does not have"));
            continue;
        }
        // One line may give several warnings, one for each item that lacks its folder. The items
        // come from ReadBundleItems, which must have run before.
        for (const auto& Item : Model.Config().BundleItems) {
            const std::string Named = ItemFolderName(Folder, *Item);
            if (!FindTopLevel(Root, Named, true))
                Warnings.push_back(WarningAt(Where, "[Components] folder \"" + Folder + "\" is \"" + Named +
                                                        "\" for the item \"" + Item->Name +
                                                        "\", which the product folder does not have"));
        }
    }
}

// The side picture, decoded whole by libjpeg in place of Windows' decoder,
// which Setup uses: one that libjpeg cannot read is refused, as is one cut
// short, which libjpeg finishes in grey but Windows refuses: the wizard
// would not open.
void CheckPicture(const TSourceEntry& Root, bool PictureRequired)
{
    const TSourceEntry* Picture = FindTopLevel(Root, "Setup.jpg", false);
    if (!Picture) {
        if (PictureRequired)
            RefuseAt(HostSystem::JoinPath(Root.SourcePath, "Setup.jpg"),
                     "missing; the wizard cannot open without its side picture: add a JPEG of 150 x 350 pixels, "
                     "or pass --no-picture when it ships beside Setup.exe");
        return;
    }
    const std::string Bytes = ReadBytes(*Picture);
    try {
        // The pixels are not kept; the call is made for the EJpegError it may throw.
        DecodeJpeg(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    } catch (const EJpegError& E) {
        // The one conversion asked of the decoder is to RGB; only CMYK
        // pictures (as print work saves them) cannot make it.
        if (Contains(E.Message, "color conversion"))
            RefuseAt(Picture->SourcePath, "the picture's colours are CMYK, which the installer cannot show: "
                                          "save it as an RGB JPEG");
        // RefuseAt does not return, so only errors other than the CMYK one get here, with the
        // decoder's own text.
        RefuseAt(Picture->SourcePath, E.Message);
    }
    // Entropy-coded data holds no marker, so the picture's end marker follows
    // its last scan's; metadata before the scans may hold either.
    const size_t LastScan = Bytes.rfind("\xFF\xDA"), End = Bytes.rfind("\xFF\xD9");
    // With the last scan marker at byte 9000, an end marker at 8500 belongs to something earlier,
    // such as a thumbnail in the metadata, and does not count. npos is tested by itself because,
    // as the largest size_t, it would pass the comparison.
    if (End == std::string::npos || End < LastScan)
        RefuseAt(Picture->SourcePath, "the picture is cut short (it lacks its end marker); Windows refuses it, "
                                      "and the wizard would not open: save it again");
}

}  // namespace

std::vector<std::string> CheckConfiguration(const TSourceEntry& Root, const TProgramVersion& Version,
                                            bool PictureRequired, PeImage::TArchitecture Installer)
{
    // Root must hold both files at its top level: the pointers are dereferenced at once.
    const TSourceEntry& IniFile = *FindTopLevel(Root, "Setup.ini", false);
    const TSourceEntry& LicFile = *FindTopLevel(Root, "Setup.lic", false);
    // The same lines feed Ini, which supplies values and line numbers for messages, and the model,
    // which applies the loading rules.
    const TStringList IniLines = ReadLines(IniFile);
    const TSetupIni Ini(IniLines);
    std::vector<std::string> Warnings;
    CheckNames(IniLines, IniFile.SourcePath, Warnings);
    const std::string Code = Ini.ReadString("Setup", "ProductCode", "");
    // An absent or empty code passes here and is left to the loading rules below.
    if (!Code.empty() && !TSetupModel::IsValidProductCode(Code))
        RefuseAt(At(IniFile, Ini.KeyLineNumber("Setup", "ProductCode")),
                 "[Setup] ProductCode \"" + Code + "\": only letters, digits, \".\", \"-\" and \"_\", at most 64, "
                 "may name the uninstall entry");
    // Only the loading rules and the bundle items run: the date is any valid one.
    TProductModel Model(Root, Version, DateTimeToDosDateTime(EncodeDateTime({2000, 1, 1, 0, 0, 0, 0})));
    // The loading rules throw without naming a line, so the handler looks up which key is missing
    // and refuses at its place. IsBundle is passed along because the keys needed depend on it.
    try {
        Model.ApplySetupIni(IniLines, ReadLines(LicFile));
    } catch (const Exception& E) {
        // The product code was checked above: what remains is a missing key.
        const char* Missing = MissingSetupIniKey(Ini, Model.Config().IsBundle);
        // No key is to blame, so the exception goes on unchanged.
        if (!Missing)
            throw;
        RefuseAt(At(IniFile, Ini.KeyLineNumber("Setup", Missing)),
                 E.Message + ": [Setup] " + Missing + " is missing or empty");
    }
    try {
        // A trial run whose result is dropped; only a throw matters. For major version 3, "Echo
        // %d" becomes "Echo 3", while a stray "%" is reported at its key.
        FormatInteger(Model.Config().DefaultFolder, Version.Major);
    } catch (const Exception& E) {
        RefuseAt(At(IniFile, Ini.KeyLineNumber("Setup", "DefaultFolder")),
                 E.Message + ": in [Setup] DefaultFolder, %d stands for the major version and %% for a "
                             "percent sign; no other % may stand there");
    }

    if (Model.Config().IsBundle) {
        const TSourceEntry* Bundle = FindTopLevel(Root, "BundleInfo.ini", false);
        if (!Bundle)
            RefuseAt(HostSystem::JoinPath(Root.SourcePath, "BundleInfo.ini"), "missing; IsBundle=1 needs it");
        ReadBundleItems(Model, *Bundle, Warnings);
    }

    CheckPicture(Root, PictureRequired);
    CheckComponentFolders(Root, Model, Ini, IniFile, Warnings);
    // Tests the full path of this version's key, not the root as written, since the version key is
    // what an uninstall has to delete.
    if (!IsOwnableRegistryKey(Model.RegistryPath(Model.FormatVersionKey(Version.Major, Version.Minor)), {}))
        Warnings.push_back(WarningAt(At(IniFile, Ini.KeyLineNumber("Setup", "RegistryRoot")),
                                     "[Setup] RegistryRoot \"" + Ini.ReadString("Setup", "RegistryRoot", "") +
                                         "\" lies where the uninstaller never deletes keys: its version keys "
                                         "would stay"));
    CheckDestinations(Model, Ini, IniFile);
    CheckShortcutCaptions(Model, Ini, IniFile, Warnings);
    // The only check that depends on Installer; it is Unknown for a plan or a bare data file,
    // which fit either program.
    CheckPlugins(Root, Model, Ini, IniFile.SourcePath, Installer, Warnings);
    return Warnings;
}
