#include "ConfigCheck.h"
#include "HostSystem.h"
#include "ProductModel.h"

#include "common/DateUtils.h"
#include "common/PathUtils.h"
#include "common/TextUtils.h"
#include "config/FormatInteger.h"
#include "config/JpegImage.h"
#include "config/SetupIni.h"
#include "data/OwnableKeys.h"

namespace {

std::string At(const TSourceEntry& File, int Line)
{
    return Line > 0 ? File.SourcePath + ":" + std::to_string(Line) : File.SourcePath;
}

// A destination that neither is a full path nor begins with a folder
// variable can only expand to a relative path, which the install run passes
// over.
void CheckDestinations(const TSetupModel& Model, const TSetupIni& Ini, const TSourceEntry& IniFile)
{
    for (const char* Section : {"Components", "Folders", "Shortcuts"}) {
        const TStringList Lines = Ini.ReadSection(Section);
        for (size_t I = 0; I < Lines.size(); ++I) {
            const std::string Value = LineValue(Lines[I]);
            const std::string Path = Trim(Value.substr(0, Value.find(',')));
            if (Path.empty() || IsAbsolutePath(Path) || Model.StartsWithFolderVariable(Path))
                continue;
            throw EPackError(At(IniFile, Ini.LineNumberOf(Section, I)) + ": [" + Section + "] \"" +
                             Path + "\" is no full path and would be passed over: begin it with a "
                             "folder variable such as $ProgramFolder");
        }
    }
}

void CheckShortcutCaptions(const TSetupModel& Model, const TSetupIni& Ini, const TSourceEntry& IniFile,
                           std::vector<std::string>& Warnings)
{
    const TStringList Lines = Ini.ReadSection("Shortcuts");
    for (size_t I = 0; I < Lines.size(); ++I) {
        const std::string Value = LineValue(Lines[I]);
        const size_t Comma = Value.find(',');
        if (Comma == std::string::npos)
            continue;
        const std::string Caption = Trim(Model.ExpandText(Value.substr(Comma + 1)));
        const std::string LinkName = ReplaceInvalidFileNameChars(Caption);
        if (LinkName != Caption)
            Warnings.push_back(At(IniFile, Ini.LineNumberOf("Shortcuts", I)) +
                               ": warning: [Shortcuts] caption \"" + Caption +
                               "\" holds characters that a file name cannot; the link is named \"" +
                               LinkName + "\"");
    }
}

}  // namespace

std::vector<std::string> CheckConfiguration(const TSourceEntry& Root, const TProgramVersion& Version)
{
    const TSourceEntry& IniFile = *FindTopLevel(Root, "Setup.ini", false);
    const TSourceEntry& LicFile = *FindTopLevel(Root, "Setup.lic", false);
    const TStringList IniLines = ReadLines(IniFile);
    const TSetupIni Ini(IniLines);
    // Only the loading rules and the bundle items run: the date is any valid one.
    TProductModel Model(Root, Version, DateTimeToDosDateTime(EncodeDateTime({2000, 1, 1, 0, 0, 0, 0})));
    try {
        Model.ApplySetupIni(IniLines, ReadLines(LicFile));
    } catch (const Exception& E) {
        const char* Missing = Model.RegistryRoot.empty()    ? "RegistryRoot"
                              : Model.DefaultFolder.empty() ? "DefaultFolder"
                                                            : "BundleRegistryRoot";
        throw EPackError(At(IniFile, Ini.KeyLineNumber("Setup", Missing)) + ": " + E.Message +
                         ": [Setup] " + Missing + " is missing or empty");
    }
    try {
        FormatInteger(Model.DefaultFolder, Version.Major);
    } catch (const Exception& E) {
        throw EPackError(At(IniFile, Ini.KeyLineNumber("Setup", "DefaultFolder")) + ": " + E.Message);
    }

    if (Model.IsBundle) {
        const TSourceEntry* Bundle = FindTopLevel(Root, "BundleInfo.ini", false);
        if (!Bundle)
            throw EPackError(HostSystem::JoinPath(Root.SourcePath, "BundleInfo.ini") +
                             ": missing; IsBundle=1 needs it");
        const TStringList Lines = ReadLines(*Bundle);
        for (size_t I = 0; I < Lines.size(); ++I) {
            try {
                Model.ReadBundleInfo({Lines[I]});
            } catch (const Exception& E) {
                throw EPackError(At(*Bundle, static_cast<int>(I + 1)) + ": " + E.Message);
            }
        }
    }

    std::vector<std::string> Warnings;
    // The wizard cannot open without its side picture.
    if (const TSourceEntry* Picture = FindTopLevel(Root, "Setup.jpg", false)) {
        const std::string Bytes = ReadBytes(*Picture);
        try {
            DecodeJpeg(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
        } catch (const EJpegError& E) {
            throw EPackError(Picture->SourcePath + ": " + E.Message);
        }
    } else {
        Warnings.push_back(HostSystem::JoinPath(Root.SourcePath, "Setup.jpg") +
                           ": warning: missing; the wizard needs this side picture, which must "
                           "then ship beside Setup.exe");
    }
    const TStringList Components = Ini.ReadSection("Components");
    for (size_t I = 0; I < Components.size(); ++I) {
        const std::string Folder = LineName(Components[I]);
        if (Folder.empty() || Contains(Folder, "$") || Contains(Folder, "%"))
            continue;
        if (!FindTopLevel(Root, Folder, true))
            Warnings.push_back(At(IniFile, Ini.LineNumberOf("Components", I)) +
                               ": warning: [Components] names the folder \"" + Folder +
                               "\", which the product folder does not have");
    }
    if (!IsOwnableRegistryKey(Model.RegistryPath(Model.FormatVersionKey(Version.Major, Version.Minor))))
        Warnings.push_back(At(IniFile, Ini.KeyLineNumber("Setup", "RegistryRoot")) +
                           ": warning: [Setup] RegistryRoot \"" + Ini.ReadString("Setup", "RegistryRoot", "") +
                           "\" lies where the uninstaller never deletes keys: its version keys would stay");
    CheckDestinations(Model, Ini, IniFile);
    CheckShortcutCaptions(Model, Ini, IniFile, Warnings);
    return Warnings;
}
