/*
 * Checks that the plug-ins of a product folder can be loaded by the hosts that look where the
 * installer puts them. CheckPlugins matches the destination of each [Components] line to a plug-in
 * folder, picks the checker for that folder's hosts, and has it judge first the destination, then
 * the files of the component's folders. The processor is read from each binary's PE header and
 * compared with what the format, the bundle's subfolder or the installer calls for. Faults go to
 * RefuseAt, and the code after those calls relies on it not returning; lesser problems are added
 * to the caller's list of warnings.
 */
#include "PluginCheck.h"

#include "Diagnostics.h"
#include "ProductModel.h"

#include "common/PathUtils.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "config/SetupIni.h"

#include <algorithm>
#include <cstring>

using PeImage::TArchitecture;

namespace {

enum class TFormat { Vst2, Vst3, Clap, Aax, Rtas };

// The folders of 32-bit hosts come first: their variables begin with those
// of the installer's own.
const struct {
    // Compared with the start of a line's destination, case included, and quoted in messages about
    // loose binaries.
    const char* Variable;
    TFormat Format;
    bool ThirtyTwoBit;  // the folder of 32-bit hosts, whatever the installer
} PluginFolders[] = {
    {"$VstPluginFolder32", TFormat::Vst2, true}, {"$Vst3PluginFolder32", TFormat::Vst3, true},
    {"$VstPluginFolder", TFormat::Vst2, false},  {"$Vst3PluginFolder", TFormat::Vst3, false},
    {"$ClapPluginFolder", TFormat::Clap, false}, {"$AaxPluginFolder", TFormat::Aax, false},
    {"$DigiPluginFolder", TFormat::Rtas, false},
};

// The folders of a VST 3 bundle's Contents that hold its binary. The header
// reader tells only x86 and x64 apart, so ARM64 builds go unchecked.
const struct {
    const char* Name;
    // Unknown marks a folder whose binary counts as present but is never opened.
    TArchitecture Architecture;
} Vst3BinaryFolders[] = {
    {"x86-win", TArchitecture::X86},         {"x86_64-win", TArchitecture::X64},
    {"arm64-win", TArchitecture::Unknown},   {"arm64x-win", TArchitecture::Unknown},
    {"arm64ec-win", TArchitecture::Unknown},
};

bool HasExtension(const std::string& Name, const char* Extension)
{
    const size_t Length = std::strlen(Extension);
    // The name must be longer than the extension, so a file named just ".dll" does not count and
    // the subtraction cannot wrap. For "Synth.vst3", 10 - 5 = 5 and the text from there is
    // ".vst3".
    return Name.size() > Length && SameTextAscii(Name.substr(Name.size() - Length), Extension);
}

// What hosts load from a plug-in folder: a DLL under one of these names;
// RTAS plug-ins are named ".dpm".
bool IsPluginBinary(const std::string& Name, TFormat Format)
{
    // These extensions count in every plug-in folder, whatever its format, so a .clap file among
    // VST plug-ins is checked too. Only ".dpm" depends on the format.
    for (const char* Extension : {".dll", ".vst3", ".clap", ".aaxplugin"})
        if (HasExtension(Name, Extension))
            return true;
    return Format == TFormat::Rtas && HasExtension(Name, ".dpm");
}

const char* Bits(TArchitecture Architecture)
{
    // Unknown would come out as "64-bit", so callers pass a processor that is known to be x86 or
    // x64.
    return Architecture == TArchitecture::X86 ? "32-bit" : "64-bit";
}

const char* Vst3BinaryFolder(TArchitecture Architecture)
{
    // For an Unknown installer this names the x64 folder, which then serves as the suggested place
    // in messages.
    return Architecture == TArchitecture::X86 ? "x86-win" : "x86_64-win";
}

std::string ADll(TArchitecture Architecture)
{
    // The article is fixed: "an" suits both "x86" and "x64".
    return std::string("an ") + ArchitectureName(Architecture) + " DLL";
}

// The processor that a plug-in binary is built for, x86 or x64; refuses a
// file that no host of either could load.
TArchitecture PluginMachine(const TSourceEntry& File)
{
    TFileStream Image(File.SourcePath, FileMode::OpenRead);
    uint16_t Characteristics;
    // Characteristics has no value until this call succeeds, so the DLL flag may be tested only
    // after it.
    if (!PeImage::ReadCharacteristics(Image, Characteristics))
        RefuseAt(File.SourcePath, "not a Windows DLL (it has no PE header), so no host can load it: "
                                  "ship the plug-in's Windows build");
    if (!(Characteristics & PeImage::DllFlag))
        RefuseAt(File.SourcePath, "a Windows program, not a DLL, so no host can load it as a plug-in");
    const TArchitecture Machine = PeImage::Architecture(Image);
    // Past this point the result is x86 or x64, and callers compare and print it without handling
    // Unknown.
    if (Machine == TArchitecture::Unknown)
        RefuseAt(File.SourcePath, "a DLL for neither x86 nor x64 (an ARM64 build, say), which the installer's "
                                  "hosts cannot load: ship the plug-in's x86 or x64 build");
    return Machine;
}

// A binary of a bundle is loaded by the hosts of its folder's processor.
void CheckBundleBinary(const TSourceEntry& File, const std::string& Folder, TArchitecture Wanted)
{
    const TArchitecture Machine = PluginMachine(File);
    // The folder decides here, not the installer: an x64 DLL in x86-win is refused even when an
    // x64 installer is being packed.
    if (Machine != Wanted)
        RefuseAt(File.SourcePath, ADll(Machine) + " in Contents\\" + Folder + ", where hosts look for the " +
                                      Bits(Wanted) + " binary: put the plug-in's " + Bits(Wanted) + " build there");
}

// The top-level folders that a [Components] folder stands for: one per
// bundle item where it names the item.
std::vector<std::string> ComponentFolderNames(const std::string& Folder, const TSetupModel& Model)
{
    if (!Contains(Folder, "$BundleItem"))
        return {Folder};
    std::vector<std::string> Names;
    // A product without bundle items yields an empty list, and the component line then has no
    // folders to check.
    for (const auto& Item : Model.Config().BundleItems)
        Names.push_back(ItemFolderName(Folder, *Item));
    return Names;
}

// Judges plug-ins for one set of hosts: those of the installer's processor, or the 32-bit ones.
// With an Unknown installer the comparisons with its processor are skipped, while the rules of the
// formats and bundle folders still hold. The list of warnings is held by reference and must
// outlive the checker.
class TPluginChecker {
public:
    // ThirtyTwoBit: for the folders of 32-bit hosts, whatever the installer.
    TPluginChecker(TArchitecture Installer, std::vector<std::string>& Warnings, bool ThirtyTwoBit = false)
        : FInstaller(ThirtyTwoBit ? TArchitecture::X86 : Installer), FWarnings(Warnings), FThirtyTwoBit(ThirtyTwoBit)
    {
    }

    // What a [Components] line at Where asks of the installer as a whole.
    void CheckDestination(TFormat Format, const std::string& Line, const std::string& Where)
    {
        const std::string Quoted = "[Components] " + Line + ": ";
        // The three tests depend only on format and installer, so they apply even if the
        // component's folder does not exist. The checker for 32-bit hosts never meets them,
        // because its folders are VST 2 and VST 3 only.
        if (Format == TFormat::Aax && FInstaller == TArchitecture::X86)
            RefuseAt(Where, Quoted + "AAX plug-ins are 64-bit, and an x86 installer puts them into the 32-bit "
                                     "Common Files, where Pro Tools does not look: pack with --arch x64");
        if (Format == TFormat::Clap && FInstaller == TArchitecture::X86)
            FWarnings.push_back(WarningAt(Where, Quoted + "an x86 installer puts CLAP plug-ins into the 32-bit "
                                                          "Common Files, where only 32-bit hosts look, and CLAP "
                                                          "hosts are 64-bit: pack with --arch x64"));
        if (Format == TFormat::Rtas && FInstaller == TArchitecture::X64)
            FWarnings.push_back(WarningAt(Where, Quoted + "RTAS plug-ins are 32-bit, and an x64 installer puts "
                                                          "them into the 64-bit Common Files, where Pro Tools' "
                                                          "32-bit hosts do not look: pack with --arch x86"));
    }

    // The files of a component folder that goes into Variable's folder.
    void CheckFolder(const TSourceEntry& Folder, TFormat Format, const char* Variable)
    {
        for (const TSourceEntry& Entry : Folder.Children) {
            if (!Entry.IsFolder) {
                // Other files, such as manuals or presets, pass without being opened.
                if (IsPluginBinary(Entry.Name, Format))
                    CheckLooseBinary(Entry, Format, Variable);
                continue;
            }
            // Bundles are recognized by extension before the search goes deeper, whatever the
            // format of the destination. They get their own check, which looks only at the
            // binaries in their fixed places; a folder with any other name is searched like the
            // one above it.
            if (HasExtension(Entry.Name, ".vst3"))
                CheckVst3Bundle(Entry);
            else if (HasExtension(Entry.Name, ".aaxplugin"))
                CheckAaxBundle(Entry);
            else if (HasExtension(Entry.Name, ".clap"))
                RefuseAt(Entry.SourcePath, "a folder, but a CLAP plug-in for Windows is one DLL file named " +
                                               Entry.Name + ": ship that file in its place");
            else
                CheckFolder(Entry, Format, Variable);
        }
    }

private:
    // A binary outside a bundle: built for the hosts of its format, else
    // for those the installer installs for.
    void CheckLooseBinary(const TSourceEntry& File, TFormat Format, const char* Variable)
    {
        const TArchitecture Machine = PluginMachine(File);
        if (Format == TFormat::Rtas && Machine != TArchitecture::X86)
            RefuseAt(File.SourcePath, ADll(Machine) + ", but RTAS plug-ins are 32-bit: ship the plug-in's "
                                                      "32-bit build");
        if (Format == TFormat::Aax && Machine != TArchitecture::X64)
            RefuseAt(File.SourcePath, ADll(Machine) + ", but AAX plug-ins are 64-bit: ship the plug-in's "
                                                      "64-bit build");
        // RTAS and AAX each have one fixed processor, settled above. A 32-bit RTAS plug-in in an
        // x64 installer therefore passes here, with CheckDestination's warning as the only remark.
        const bool InstallerDecides = Format != TFormat::Rtas && Format != TFormat::Aax;
        // Has to come before the next test, which would catch the same file: for these folders
        // FInstaller is X86, so an x64 DLL differs there too, but the advice to pack with --arch
        // x64 would not help in a folder of 32-bit hosts.
        if (InstallerDecides && FThirtyTwoBit && Machine != TArchitecture::X86)
            RefuseAt(File.SourcePath, ADll(Machine) + " in " + Variable + ", where only 32-bit hosts look: ship the "
                                                      "plug-in's 32-bit build");
        // With an x86 installer, an x64 DLL in $VstPluginFolder ends here. An Unknown installer
        // accepts either processor.
        if (InstallerDecides && FInstaller != TArchitecture::Unknown && Machine != FInstaller)
            RefuseAt(File.SourcePath,
                     ADll(Machine) + " in an " + ArchitectureName(FInstaller) + " installer, which puts it where " +
                         Bits(FInstaller) + " hosts look (" + Variable + "), and no " + Bits(Machine) +
                         " host finds it there: " +
                         (FInstaller == TArchitecture::X86
                              ? "pack with --arch x64, or ship the plug-in's 32-bit build"
                              : "ship the plug-in's 64-bit build, or pack with --arch x86"));
        // Reached only by binaries that passed the tests above, and it merely warns. For
        // "Acme.dll" and an x64 installer the suggested path is
        // Acme.vst3\Contents\x86_64-win\Acme.vst3.
        if (Format == TFormat::Vst3 && (HasExtension(File.Name, ".vst3") || HasExtension(File.Name, ".dll"))) {
            const std::string Name = FileNameWithoutExt(File.Name) + ".vst3";
            FWarnings.push_back(WarningAt(File.SourcePath, "a single-file VST 3 plug-in: deprecated layout; hosts "
                                                           "may drop it: ship a bundle " + Name + "\\Contents\\" +
                                                               Vst3BinaryFolder(FInstaller) + "\\" + Name));
        }
    }

    // Name.vst3\Contents\<processor>-win\Name.vst3, with the binary of the
    // installer's hosts among them.
    void CheckVst3Bundle(const TSourceEntry& Bundle)
    {
        const TSourceEntry* Contents = FindTopLevel(Bundle, "Contents", true);
        // Any records a binary in one of the five folders, Installers one for the processor in
        // FInstaller. The tests after the loop need both.
        bool Any = false, Installers = false;
        for (const auto& Folder : Vst3BinaryFolders) {
            // A missing level gives null, which is passed down, so a bundle without Contents
            // simply finds no binary in any folder.
            const TSourceEntry* Binaries = Contents ? FindTopLevel(*Contents, Folder.Name, true) : nullptr;
            const TSourceEntry* Binary = Binaries ? FindTopLevel(*Binaries, Bundle.Name, false) : nullptr;
            if (!Binary)
                continue;
            Any = true;
            // Must come after Any is set, so that a bundle with only an ARM64 build satisfies an
            // Unknown installer, and before the check below, which would refuse that build because
            // PluginMachine accepts only x86 and x64.
            if (Folder.Architecture == TArchitecture::Unknown)
                continue;
            // Runs for every x86 or x64 binary found, including one that this installer's hosts
            // won't load.
            CheckBundleBinary(*Binary, Folder.Name, Folder.Architecture);
            Installers = Installers || Folder.Architecture == FInstaller;
        }
        const std::string Wanted = std::string("Contents\\") + Vst3BinaryFolder(FInstaller) + "\\" + Bundle.Name;
        // An Unknown installer is content with a binary in any of the folders; Installers stays
        // false for it and is not asked for.
        if (FInstaller == TArchitecture::Unknown && !Any)
            RefuseAt(Bundle.SourcePath, "a VST 3 bundle without its binary: it lacks " + Wanted +
                                            " (or the binary in another Contents\\<processor>-win folder)");
        // Precedes the general test for the sake of its message, as with loose binaries. A bundle
        // holding only x86_64-win in $Vst3PluginFolder32 leaves Installers false and stops here.
        if (FThirtyTwoBit && !Installers)
            RefuseAt(Bundle.SourcePath, "a VST 3 bundle that lacks " + Wanted +
                                            ", the binary that the 32-bit hosts of this folder load: add the "
                                            "plug-in's 32-bit build");
        if (FInstaller != TArchitecture::Unknown && !Installers)
            RefuseAt(Bundle.SourcePath,
                     "a VST 3 bundle that lacks " + Wanted + ", the binary that " + Bits(FInstaller) +
                         " hosts load, and an " + ArchitectureName(FInstaller) + " installer installs for them: " +
                         (FInstaller == TArchitecture::X86 ? "add the plug-in's 32-bit build, or pack with --arch x64"
                                                           : "add the plug-in's 64-bit build, or pack with --arch x86"));
    }

    // Name.aaxplugin\Contents\x64\Name.aaxplugin.
    void CheckAaxBundle(const TSourceEntry& Bundle)
    {
        const TSourceEntry* Contents = FindTopLevel(Bundle, "Contents", true);
        const TSourceEntry* Binaries = Contents ? FindTopLevel(*Contents, "x64", true) : nullptr;
        const TSourceEntry* Binary = Binaries ? FindTopLevel(*Binaries, Bundle.Name, false) : nullptr;
        // The binary must bear the bundle's full name, extension included. The x64 folder is
        // required whatever the installer's processor.
        if (!Binary)
            RefuseAt(Bundle.SourcePath, "an AAX bundle without its binary: it lacks Contents\\x64\\" + Bundle.Name);
        CheckBundleBinary(*Binary, "x64", TArchitecture::X64);
    }

    // The processor of the hosts being served, which is X86 for the folders of 32-bit hosts even
    // in an x64 installer.
    TArchitecture FInstaller;
    std::vector<std::string>& FWarnings;
    // Kept beside FInstaller because X86 alone does not tell a folder of 32-bit hosts from an x86
    // installer, and the two need different advice.
    bool FThirtyTwoBit;
};

}  // namespace

const char* ArchitectureName(TArchitecture Architecture)
{
    switch (Architecture) {
    case TArchitecture::X86:
        return "x86";
    case TArchitecture::X64:
        return "x64";
    default:
        return "unknown";
    }
}

void CheckPlugins(const TSourceEntry& Root, const TSetupModel& Model, const TSetupIni& Ini,
                  const std::string& IniPath, TArchitecture Installer, std::vector<std::string>& Warnings)
{
    // Both checkers add to the same list, so warnings stay in the order of the [Components] lines.
    TPluginChecker Checker(Installer, Warnings), Checker32(Installer, Warnings, true);
    const TStringList Lines = Ini.ReadSection("Components");
    // The index also serves to find the line's number in Setup.ini, so lines are skipped inside
    // the loop and not removed from the list beforehand.
    for (size_t I = 0; I < Lines.size(); ++I) {
        const std::string Destination = LineValue(Lines[I]);
        // Only the start has to match: "$VstPluginFolder32\Acme" finds the first row, and the rest
        // of the path plays no part. A destination shorter than the variable, even an empty one,
        // just fails to match.
        const auto Plugins = std::find_if(std::begin(PluginFolders), std::end(PluginFolders), [&](const auto& P) {
            return Destination.compare(0, std::strlen(P.Variable), P.Variable) == 0;
        });
        if (Plugins == std::end(PluginFolders))
            continue;
        TPluginChecker& Hosts = Plugins->ThirtyTwoBit ? Checker32 : Checker;
        Hosts.CheckDestination(Plugins->Format, Lines[I], Located(IniPath, Ini.LineNumberOf("Components", I)));
        for (const std::string& Name : ComponentFolderNames(LineName(Lines[I]), Model))
            if (const TSourceEntry* Folder = FindTopLevel(Root, Name, true))
                Hosts.CheckFolder(*Folder, Plugins->Format, Plugins->Variable);
    }
}
