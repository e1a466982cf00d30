// mksetup's check of the plug-ins a product installs into the hosts'
// folders, on product folders with stand-in binaries: minimal PE headers of
// the processor each case names. The command line's part, which program the
// setup data goes onto, is tested in mksetup_cli_test.sh.
#include "PluginCheck.h"
#include "ProductModel.h"

#include "common/PeImage.h"
#include "common/TextUtils.h"
#include "config/SetupIni.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using PeImage::TArchitecture;

namespace {

// What a file of a case holds.
enum class TContent { X86, X64, Arm64, X86Program, NoPe };

// An MZ header pointing at "PE\0\0", a COFF header of the machine with the
// DLL bit (not for a program), and a PE32 optional header: what the check reads.
std::string PeImageOf(TContent Content)
{
    // Plain text without an MZ signature stands for a file that is no binary at all, such as an
    // icon, a JSON file or a broken plug-in.
    if (Content == TContent::NoPe)
        return "Sample plug-in placeholder\r\n";
    // Fields not set below stay zero.
    std::string B(0x200, '\0');
    // Writes the low byte first, as PE headers store their numbers: 0xAA64 becomes 64 AA.
    const auto Put16 = [&](size_t Pos, uint16_t V) {
        B[Pos] = char(V & 0xFF);
        B[Pos + 1] = char(V >> 8);
    };
    B[0] = 'M';
    B[1] = 'Z';
    constexpr size_t Pe = 0x80;
    // The header offset is a 32-bit field. Its upper half keeps the zeros of the fill, so it reads
    // as 0x80.
    Put16(PeImage::NewHeaderPos, Pe);
    std::memcpy(&B[Pe], "PE\0\0", 4);
    // X86Program has the same machine as X86, which leaves the missing DLL flag below as the
    // difference between them. 0xAA64 is the ARM64 machine, neither x86 nor x64.
    Put16(Pe + PeImage::MachinePos, Content == TContent::X86 || Content == TContent::X86Program ? PeImage::MachineI386
                                    : Content == TContent::X64                                   ? PeImage::MachineAmd64
                                                                                                 : 0xAA64);
    Put16(Pe + 20, 224);  // SizeOfOptionalHeader
    Put16(Pe + 22, Content == TContent::X86Program ? PeImage::ExecutableImageFlag
                                                   : PeImage::ExecutableImageFlag | PeImage::DllFlag);
    // The optional header is marked PE32 for x64 and ARM64 contents too. The cases therefore rely
    // on the check telling the processor from the COFF machine field, not from this magic; a check
    // that went by the magic would need images of both widths here.
    Put16(Pe + PeImage::OptionalHeaderPos, PeImage::Pe32Magic);
    return B;
}

// Owns a new folder under /tmp and deletes it with its contents when it goes out of scope. The
// test makes one for each case, so no file of one case can turn up in the scan of the next.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the name it picked over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char Template[] = "/tmp/plugin-check-test-XXXXXX";
        Path = mkdtemp(Template);
    }
    // Also runs when a failed ASSERT leaves the test early, so the folder goes then too.
    ~TempDir() { fs::remove_all(Path); }
    fs::path Path;
};

// Creates the parent folders first, because an ofstream opens no file in a folder that does not
// exist. The temporary stream closes at the end of its statement, so the content is on disk before
// the product is scanned.
void WriteFile(const fs::path& P, const std::string& Content)
{
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Content;
}

// Accepted means no exception and no warning, Warned means no exception and exactly one warning,
// Refused means an EConfigError.
enum class TVerdict { Accepted, Warned, Refused };

struct TFile {
    const char* Path;  // in the component folder "Plugins", "/" between levels
    TContent Content;
};

// One product with a single component, "Plugins", checked for one kind of installer.
struct TCase {
    // Becomes the value of Plugins= under [Components], so it may carry a subfolder, as in
    // "$Vst3PluginFolder\Brindle".
    const char* Destination;
    std::vector<TFile> Files;
    // Unknown stands for an installer not tied to one processor; the table calls it Either.
    TArchitecture Installer;
    TVerdict Verdict;
    // Matched as a substring, so a case can quote as little of a long message as it needs. Empty
    // for accepted cases, where it is not looked at.
    const char* Says;  // a part of the error or of the one warning
};

// TArchitecture and TContent both have an X86 and an X64. The short names go to the installer's
// processor, and the file contents get the suffix Dll below.
constexpr auto X86 = TArchitecture::X86, X64 = TArchitecture::X64, Either = TArchitecture::Unknown;
using TContent::Arm64, TContent::NoPe, TContent::X86Program;
constexpr auto X86Dll = TContent::X86, X64Dll = TContent::X64;
constexpr auto Accepted = TVerdict::Accepted, Warned = TVerdict::Warned, Refused = TVerdict::Refused;

// Each row is run on its own, so their order does not matter. Neighbouring rows often differ in
// one thing, to pin down what decides: the same x64 Echo.dll in $VstPluginFolder passes for X64
// and Either and is refused for X86. $VstPluginFolder32 begins with the name $VstPluginFolder but
// has rules of its own, so a destination must not be told by that prefix alone. Folder and file
// names match without regard to case, as the X86_64-WIN row shows. Messages that blame the
// destination instead of a file point at Setup.ini:6.
const TCase Cases[] = {
    // VST 3 bundles: the binary of each processor's folder built for it, and
    // the one that the installer's hosts load there.
    {"$Vst3PluginFolder", {{"Echo.vst3/Contents/x86_64-win/Echo.vst3", X64Dll}}, X64, Accepted, ""},
    {"$Vst3PluginFolder\\Brindle",
     {{"Echo.vst3/Contents/x86_64-win/Echo.vst3", X64Dll},
      {"Echo.vst3/Contents/Resources/moduleinfo.json", NoPe},
      {"Echo.vst3/Contents/Resources/helper.dll", NoPe},
      {"Echo.vst3/desktop.ini", NoPe},
      {"Echo.vst3/PlugIn.ico", NoPe}},
     X64, Accepted, ""},
    {"$Vst3PluginFolder", {{"Echo.vst3/contents/X86_64-WIN/echo.VST3", X64Dll}}, X64, Accepted, ""},
    {"$Vst3PluginFolder",
     {{"Echo.vst3/Contents/x86-win/Echo.vst3", X86Dll}, {"Echo.vst3/Contents/x86_64-win/Echo.vst3", X64Dll}},
     X86, Accepted, ""},
    {"$Vst3PluginFolder",
     {{"Echo.vst3/Contents/x86_64-win/Echo.vst3", X64Dll}, {"Echo.vst3/Contents/arm64x-win/Echo.vst3", Arm64}},
     X64, Accepted, ""},
    {"$Vst3PluginFolder", {{"Echo.vst3/Contents/x86_64-win/Echo.vst3", X64Dll}}, X86, Refused,
     "Plugins/Echo.vst3: error: a VST 3 bundle that lacks Contents\\x86-win\\Echo.vst3, the binary that 32-bit "
     "hosts load, and an x86 installer installs for them: add the plug-in's 32-bit build, or pack with --arch x64"},
    {"$Vst3PluginFolder", {{"Echo.vst3/Contents/x86-win/Echo.vst3", X86Dll}}, X64, Refused,
     "Plugins/Echo.vst3: error: a VST 3 bundle that lacks Contents\\x86_64-win\\Echo.vst3"},
    {"$Vst3PluginFolder", {{"Echo.vst3/Contents/x86_64-win/Reverb.vst3", X64Dll}}, X64, Refused,
     "lacks Contents\\x86_64-win\\Echo.vst3"},
    {"$Vst3PluginFolder", {{"Echo.vst3/Contents/x86_64-win/Echo.dll", X64Dll}}, Either, Refused,
     "Plugins/Echo.vst3: error: a VST 3 bundle without its binary: it lacks Contents\\x86_64-win\\Echo.vst3"},
    {"$Vst3PluginFolder", {{"Echo.vst3/Contents/x86-win/Echo.vst3", X86Dll}}, Either, Accepted, ""},
    {"$Vst3PluginFolder",
     {{"Echo.vst3/Contents/x86-win/Echo.vst3", X64Dll}, {"Echo.vst3/Contents/x86_64-win/Echo.vst3", X64Dll}},
     X64, Refused,
     "Plugins/Echo.vst3/Contents/x86-win/Echo.vst3: error: an x64 DLL in Contents\\x86-win, where hosts look for "
     "the 32-bit binary: put the plug-in's 32-bit build there"},
    {"$Vst3PluginFolder", {{"Echo.vst3/Contents/x86_64-win/Echo.vst3", NoPe}}, X64, Refused,
     "Plugins/Echo.vst3/Contents/x86_64-win/Echo.vst3: error: not a Windows DLL"},
    // Single-file VST 3 plug-ins, which the installer names .vst3.
    {"$Vst3PluginFolder", {{"Echo.vst3", X64Dll}}, X64, Warned,
     "Plugins/Echo.vst3: warning: a single-file VST 3 plug-in: deprecated layout; hosts may drop it: ship a bundle "
     "Echo.vst3\\Contents\\x86_64-win\\Echo.vst3"},
    {"$Vst3PluginFolder", {{"Sub/Echo.dll", X86Dll}}, X86, Warned,
     "Plugins/Sub/Echo.dll: warning: a single-file VST 3 plug-in: deprecated layout; hosts may drop it: ship a "
     "bundle Echo.vst3\\Contents\\x86-win\\Echo.vst3"},
    {"$Vst3PluginFolder", {{"Echo.vst3", X64Dll}}, X86, Refused,
     "Plugins/Echo.vst3: error: an x64 DLL in an x86 installer, which puts it where 32-bit hosts look "
     "($Vst3PluginFolder), and no 64-bit host finds it there: pack with --arch x64, or ship the plug-in's 32-bit "
     "build"},
    // The 32-bit hosts' folders take 32-bit builds, also from an x64 installer.
    {"$Vst3PluginFolder32", {{"Echo.vst3/Contents/x86-win/Echo.vst3", X86Dll}}, X64, Accepted, ""},
    {"$Vst3PluginFolder32", {{"Echo.vst3/Contents/x86_64-win/Echo.vst3", X64Dll}}, X64, Refused,
     "a VST 3 bundle that lacks Contents\\x86-win\\Echo.vst3, the binary that the 32-bit hosts of this folder load"},
    {"$VstPluginFolder32", {{"Echo.dll", X86Dll}}, X64, Accepted, ""},
    {"$VstPluginFolder32", {{"Echo.dll", X64Dll}}, X64, Refused,
     "Plugins/Echo.dll: error: an x64 DLL in $VstPluginFolder32, where only 32-bit hosts look"},
    // CLAP: one DLL.
    {"$ClapPluginFolder", {{"Echo.clap", X64Dll}}, X64, Accepted, ""},
    {"$ClapPluginFolder", {{"Echo.clap/Echo.dll", X64Dll}}, X64, Refused,
     "Plugins/Echo.clap: error: a folder, but a CLAP plug-in for Windows is one DLL file named Echo.clap"},
    {"$ClapPluginFolder", {{"Echo.clap", NoPe}}, X64, Refused,
     "Plugins/Echo.clap: error: not a Windows DLL (it has no PE header)"},
    {"$ClapPluginFolder", {{"Echo.clap", Arm64}}, X64, Refused,
     "Plugins/Echo.clap: error: a DLL for neither x86 nor x64"},
    {"$ClapPluginFolder", {{"Echo.clap", X86Dll}}, X86, Warned,
     "Setup.ini:6: warning: [Components] Plugins=$ClapPluginFolder: an x86 installer puts CLAP plug-ins into the "
     "32-bit Common Files, where only 32-bit hosts look, and CLAP hosts are 64-bit: pack with --arch x64"},
    // AAX: 64-bit bundles.
    {"$AaxPluginFolder",
     {{"Echo.aaxplugin/Contents/x64/Echo.aaxplugin", X64Dll},
      {"Echo.aaxplugin/desktop.ini", NoPe},
      {"Echo.aaxplugin/PlugIn.ico", NoPe}},
     X64, Accepted, ""},
    {"$AaxPluginFolder", {{"Echo.aaxplugin/Contents/x64/Echo.aaxplugin", X64Dll}}, Either, Accepted, ""},
    {"$AaxPluginFolder", {{"Echo.aaxplugin/Contents/Win32/Echo.aaxplugin", X86Dll}}, X64, Refused,
     "Plugins/Echo.aaxplugin: error: an AAX bundle without its binary: it lacks Contents\\x64\\Echo.aaxplugin"},
    {"$AaxPluginFolder", {{"Echo.aaxplugin/Contents/x64/Echo.aaxplugin", X86Dll}}, Either, Refused,
     "Plugins/Echo.aaxplugin/Contents/x64/Echo.aaxplugin: error: an x86 DLL in Contents\\x64, where hosts look "
     "for the 64-bit binary"},
    {"$AaxPluginFolder", {{"Echo.aaxplugin/Contents/x64/Echo.aaxplugin", X64Dll}}, X86, Refused,
     "Setup.ini:6: error: [Components] Plugins=$AaxPluginFolder: AAX plug-ins are 64-bit, and an x86 installer "
     "puts them into the 32-bit Common Files, where Pro Tools does not look: pack with --arch x64"},
    // VST 2: the installer's processor.
    {"$VstPluginFolder", {{"Echo.dll", X86Dll}, {"Readme.txt", NoPe}}, X86, Accepted, ""},
    {"$VstPluginFolder", {{"Echo.dll", X64Dll}}, X64, Accepted, ""},
    {"$VstPluginFolder", {{"Echo.dll", X64Dll}}, Either, Accepted, ""},
    {"$VstPluginFolder", {{"Echo.dll", X64Dll}}, X86, Refused,
     "Plugins/Echo.dll: error: an x64 DLL in an x86 installer, which puts it where 32-bit hosts look "
     "($VstPluginFolder), and no 64-bit host finds it there: pack with --arch x64, or ship the plug-in's 32-bit "
     "build"},
    {"$VstPluginFolder\\Brindle", {{"Sub/Echo.DLL", X86Dll}}, X64, Refused,
     "Plugins/Sub/Echo.DLL: error: an x86 DLL in an x64 installer, which puts it where 64-bit hosts look "
     "($VstPluginFolder), and no 32-bit host finds it there: ship the plug-in's 64-bit build, or pack with --arch "
     "x86"},
    {"$VstPluginFolder", {{"Echo.dll", X86Program}}, X86, Refused,
     "Plugins/Echo.dll: error: a Windows program, not a DLL"},
    // RTAS: 32-bit, named .dpm.
    {"$DigiPluginFolder", {{"Echo.dpm", X86Dll}}, X86, Accepted, ""},
    {"$DigiPluginFolder", {{"Echo.dpm", NoPe}}, X86, Refused, "Plugins/Echo.dpm: error: not a Windows DLL"},
    {"$DigiPluginFolder", {{"Echo.dpm", X64Dll}}, Either, Refused,
     "Plugins/Echo.dpm: error: an x64 DLL, but RTAS plug-ins are 32-bit: ship the plug-in's 32-bit build"},
    {"$DigiPluginFolder", {{"Echo.dpm", X86Dll}}, X64, Warned,
     "Setup.ini:6: warning: [Components] Plugins=$DigiPluginFolder: RTAS plug-ins are 32-bit, and an x64 "
     "installer puts them into the 64-bit Common Files, where Pro Tools' 32-bit hosts do not look: pack with "
     "--arch x86"},
    // Other destinations are not the hosts' folders.
    {"$ProgramFolder", {{"Echo.dll", NoPe}, {"Echo.clap/Echo.dll", X64Dll}}, X86, Accepted, ""},
    {"$Vst3ProgramFolder", {{"Echo.dll", X64Dll}}, X86, Accepted, ""},
    {"%Plugins", {{"Echo.vst3", NoPe}}, X86, Accepted, ""},
};

// Names a case in failure output, since the table has no titles. The CLAP row reads
// "$ClapPluginFolder in an x64 installer: Echo.clap".
std::string Describe(const TCase& C)
{
    std::string Text = std::string(C.Destination) + " in an " +
                       (C.Installer == X86 ? "x86" : C.Installer == X64 ? "x64" : "either") + " installer:";
    for (const TFile& F : C.Files)
        Text += std::string(" ") + F.Path;
    return Text;
}

// Builds each case's product on disk, scans it, applies the settings to a model and runs
// CheckPlugins on the result. The verdict shows in two ways: a return, with or without a warning,
// or an EConfigError. An ASSERT that fails ends the whole test and leaves the later cases unrun,
// while an EXPECT lets them go on.
TEST(PluginCheck, RefusesWhatNoHostLoadsAndWarnsOfWhatHostsMayDrop)
{
    for (const TCase& C : Cases) {
        SCOPED_TRACE(Describe(C));
        TempDir Dir;
        const fs::path Product = Dir.Path / "product";
        // Plugins= under [Components] has to stay the sixth line, because several expected
        // messages quote Setup.ini:6. The [Folders] entry defines the name that the "%Plugins"
        // destination refers to.
        const TStringList Ini = SplitLines(std::string("[Setup]\nProductName=Echo\nRegistryRoot=Software\\Brindle\\Echo"
                                                       "\nDefaultFolder=Brindle\\Echo\n[Components]\nPlugins=") +
                                           C.Destination + "\n[Folders]\nPlugins=$ProgramFolder\\Plugins\n");
        // The file on disk stays empty. The settings reach the model and the check through Ini,
        // and the path passed to CheckPlugins is what messages can name.
        WriteFile(Product / "Setup.ini", "");
        WriteFile(Product / "Setup.lic", "");
        for (const TFile& F : C.Files)
            WriteFile(Product / "Plugins" / F.Path, PeImageOf(F.Content));
        // Has to come after the files are written, since the model and the check both work from
        // this scan.
        const TSourceEntry Root = ScanProductFolder(Product.string());
        TProgramVersion Version;
        Version.SetAsString("2.01");
        TProductModel Model(Root, Version, 0);
        Model.ApplySetupIni(Ini, {});
        std::vector<std::string> Warnings;
        try {
            // Gets the installer's processor directly, so no case depends on a setup program being
            // present. Warnings are collected in the vector, while an error leaves by exception
            // and skips the checks that follow in this block.
            CheckPlugins(Root, Model, TSetupIni(Ini), (Product / "Setup.ini").string(), C.Installer, Warnings);
            // Reached only when nothing was thrown, which is already wrong for a case that expects
            // a refusal.
            ASSERT_NE(C.Verdict, Refused) << "accepted, with " << Warnings.size() << " warnings";
            if (C.Verdict == Accepted) {
                // Warnings.front() is evaluated only if the expectation fails, that is when there
                // is a warning to show; on an empty list it is not called.
                EXPECT_TRUE(Warnings.empty()) << Warnings.front();
            } else {
                // An ASSERT, because the next lines index Warnings[0]. It also catches a second
                // warning for the same plug-in.
                ASSERT_EQ(Warnings.size(), 1u);
                EXPECT_NE(Warnings[0].find(C.Says), std::string::npos) << Warnings[0];
                // rfind with position 0 can match only at the start, so this says that the message
                // begins with the product folder's path. A user can then find the file it is
                // about.
                EXPECT_EQ(Warnings[0].rfind(Product.string() + "/", 0), 0u) << Warnings[0];
            }
        } catch (const EConfigError& E) {
            // The counterpart of the ASSERT above: an error in a case that should pass, with or
            // without a warning, fails here and prints its text. Exceptions of other types are not
            // caught and fail the test through the framework.
            ASSERT_EQ(C.Verdict, Refused) << E.what();
            EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << E.what();
            EXPECT_EQ(std::string(E.what()).rfind(Product.string() + "/", 0), 0u) << E.what();
        }
    }
}

}  // namespace
