// Writes the seed corpora of the fuzz targets: make_seeds OUT_DIR SOURCE_DIR.
// Each target gets a folder of well-formed inputs that reach every part of
// its reader; the packed sample product is added by the build beside them.
#include "PayloadBuilder.h"
#include "common/Stream.h"
#include "data/UninstallData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

// Shared by every seed function through Write, so main must assign it before it calls the first of
// them.
fs::path OutDir;

// Creates the target's folder on first use, and a name used twice for one target replaces the
// earlier seed. Binary mode keeps CR LF pairs and NUL bytes exactly as the caller built them.
void Write(const std::string& Target, const std::string& Name, const std::string& Bytes)
{
    fs::create_directories(OutDir / Target);
    std::ofstream(OutDir / Target / Name, std::ios::binary) << Bytes;
}

std::string ReadText(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    // The exception ends up in main's handler, so a missing sample stops the run with exit code 1;
    // seeds written before it stay on disk.
    if (!In)
        throw std::runtime_error("cannot read " + Path.string());
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

void SetupDataSeeds()
{
    using N = TPayloadNode;
    TPayloadBuilder Product;
    // Covers files at the root, a nested folder, a second top-level folder and a file of no bytes.
    // The long runs of one letter give the compressor something to shrink.
    Product.Root = {
        N::File("Setup.ini", "[Setup]\r\nProductName=Echo\r\nRegistryRoot=Software\\Echo\r\n"),
        N::File("Setup.lic", "Licence\r\n"),
        N::Folder("Main", {N::File("Readme.txt", std::string(100, 'r')),
                           N::File("Empty.txt", ""),
                           N::Folder("Docs", {N::File("Manual.pdf", std::string(3000, 'm'))})}),
        N::Folder("VstX", {N::File("Echo.dll", "MZ")}),
    };
    TPayloadBuilder Deep;
    Deep.VersionText = "3.10 beta 2 (press preview)";
    N Level = N::File("Leaf.txt", "leaf");
    // Each turn makes the previous node the only child of a new folder, so the leaf ends up at
    // L7\L6\...\L0\Leaf.txt, eight folders deep.
    for (int I = 0; I < 8; ++I)
        Level = N::Folder("L" + std::to_string(I), {Level});
    Deep.Root = {Level};
    // Nothing is set here, so this payload comes from the builder's defaults alone.
    TPayloadBuilder Empty;
    const std::vector<std::pair<const char*, const TPayloadBuilder*>> Seeds = {
        {"product.dat", &Product}, {"deep.dat", &Deep}, {"empty.dat", &Empty}};
    for (const auto& [Name, Builder] : Seeds) {
        const std::vector<uint8_t> Bytes = Builder->Build();
        Write("setup_data", Name, std::string(Bytes.begin(), Bytes.end()));
    }
}

void UninstallDataSeeds()
{
    struct {
        const char* Name;
        const char* Version;
        TLogLines Log;
        const char* Extra;
    } const Seeds[] = {
        {"product.dat", "2.01",
         {"FC:\\Program Files\\Echo\\Echo.dll", "EC:\\Program Files\\Echo\\",
          "M\\Software\\Brindle\\Echo\\2.0"},
         "Brindle Echo"},
        {"beta.dat", "3.10 beta 12 (press preview)", {"FC:\\x"}, ""},
        {"empty.dat", "1", {}, ""},
    };
    for (const auto& Seed : Seeds) {
        TProgramVersion Version;
        Version.SetAsString(Seed.Version);
        TMemoryStream Stream;
        UninstallData::Write(Stream, Version, Seed.Log, Seed.Extra);
        Write("uninstall_data", Seed.Name, Stream.AsString());
    }
}

void SetupIniSeeds(const fs::path& Source)
{
    Write("setup_ini", "echo.ini", ReadText(Source / "examples/echo/Setup.ini"));
    Write("setup_ini", "resource.ini", ReadText(Source / "tests/win32/resource-product/Setup.ini"));
    // The Setup.ini half of the seed. It must hold no NUL itself, because the target splits its
    // input at the first one.
    const std::string Bundle =
        "[Setup]\r\nProductName=Brindle Bundle\r\nIsBundle=1\r\nRegistryRoot=Software\\Brindle\\Bundle\r\n"
        "BundleRegistryRoot=Software\\Brindle\r\nBundleItemName=$BundleItem plug-in\r\n"
        "DefaultFolder=Brindle\\Bundle %d\r\nPersonalizeOwner=Owner\\Name\r\n"
        "[Components]\r\n$BundleItem=$ProgramFolder\\$BundleItem\r\n$BundleItemX=$Vst3PluginFolder\r\n"
        "[ComponentsOptions]\r\nMain=NoOverwrite\r\n"
        "[Folders]\r\nPresets=$Documents\\Presets\r\n"
        "[FoldersRegistry]\r\nPresets=Paths\\Presets\r\n"
        "[RegistrySettings]\r\n$BundleItem\\Settings\\Path=%Presets\r\nCount=dword:5\r\n"
        "[Shortcuts]\r\nDesktop=$ProgramFolder\\Readme.txt,$FullProductName Readme\r\n"
        "[CallLibraries]\r\nRegister=$ProgramFolder\\Register.dll\r\n";
    // The NUL is added as a one-character string because a NUL inside a literal would end the text
    // when it is appended as a C string. What follows it is read as BundleInfo.ini.
    Write("setup_ini", "bundle.ini",
          Bundle + std::string(1, '\0') + "Echo=2.01,Brindle Echo\r\nDelay=1.5 beta 3\r\n");
}

void ProgramVersionSeeds()
{
    const char* const Texts[] = {"2.01", "2.1", "3", "0", "10.99", "2.01 beta 3",
                                 "2.01 beta 12 (press preview)", "2.01 beta3", " +7.5"};
    int I = 0;
    for (const char* Text : Texts)
        Write("program_version", std::to_string(I++), Text);
}

void DefaultFolderSeeds()
{
    // Only "%d" and "%-6.3d|" pass the target's IsPlainDirective and can be compared with printf:
    // -5 in the second gives "-005  |". The others have a second percent sign or a star, and test
    // only that a failure is an EConvertError.
    const std::pair<int32_t, const char*> Seeds[] = {
        {2, "Brindle\\Echo %d"}, {10, "Echo %3d%%"}, {-5, "%-6.3d|"},
        {7, "%*d"},               {1, "%0:d and %0:d"}, {3, "%.*d"},
    };
    int I = 0;
    for (const auto& [Argument, Format] : Seeds) {
        // The argument goes in as its four bytes in memory order, as the target copies them out
        // again with memcpy. The format follows without a terminating NUL.
        std::string Bytes(reinterpret_cast<const char*>(&Argument), 4);
        Write("default_folder", std::to_string(I++), Bytes + Format);
    }
}

// A 24 x 16 picture of colour ramps, encoded as Configure sets up the encoder.
std::string EncodeJpeg(int Components, J_COLOR_SPACE Space,
                       const std::function<void(jpeg_compress_struct&)>& Configure)
{
    jpeg_compress_struct Info;
    jpeg_error_mgr Errors;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it. The standard handler exits the process on a fatal error, so such an error never
    // reaches main's catch.
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_compress(&Info);
    // A null buffer and zero size make jpeg_mem_dest allocate the output itself. Both variables
    // are final only after jpeg_finish_compress, and the buffer is then the caller's to free.
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&Info, &Buffer, &Size);
    Info.image_width = 24;
    Info.image_height = 16;
    Info.input_components = Components;
    Info.in_color_space = Space;
    // Chooses the file's colour space and components from in_color_space, so that must be set
    // first. Configure runs later because this call would reset its choices.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 75, TRUE);
    Configure(Info);
    jpeg_start_compress(&Info, TRUE);
    std::vector<JSAMPLE> Row(24 * static_cast<size_t>(Components));
    while (Info.next_scanline < Info.image_height) {
        // The cast keeps the low eight bits, so the ramps wrap: sample 71 of row 0 is 710, stored
        // as 198. With three components I % 3 is the channel, and the channels climb by 15, 30 and
        // 45 per row.
        for (size_t I = 0; I < Row.size(); ++I)
            Row[I] = static_cast<JSAMPLE>(I * 10 + Info.next_scanline * (I % 3 + 1) * 15);
        JSAMPROW Rows[1] = {Row.data()};
        // Advances next_scanline, which is what ends the loop after 16 rows.
        jpeg_write_scanlines(&Info, Rows, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    std::string Bytes(reinterpret_cast<const char*>(Buffer), Size);
    std::free(Buffer);
    return Bytes;
}

// The sample's picture and small ones in the kinds a vendor's tools write:
// baseline with colour at half or full resolution, progressive, grey, with
// restart markers and optimized tables.
void JpegSeeds(const fs::path& Source)
{
    Write("jpeg", "sample.jpg", ReadText(Source / "examples/echo/Setup.jpg"));
    Write("jpeg", "baseline.jpg", EncodeJpeg(3, JCS_RGB, [](jpeg_compress_struct&) {}));
    // The defaults sample the first component at 2 x 2 and the colour ones at 1 x 1; factors of 1
    // throughout keep colour at full resolution.
    Write("jpeg", "full-colour.jpg", EncodeJpeg(3, JCS_RGB, [](jpeg_compress_struct& I) {
              for (int C = 0; C < 3; ++C)
                  I.comp_info[C].h_samp_factor = I.comp_info[C].v_samp_factor = 1;
          }));
    Write("jpeg", "progressive.jpg",
          EncodeJpeg(3, JCS_RGB, [](jpeg_compress_struct& I) { jpeg_simple_progression(&I); }));
    Write("jpeg", "grey.jpg", EncodeJpeg(1, JCS_GRAYSCALE, [](jpeg_compress_struct&) {}));
    Write("jpeg", "restarts.jpg", EncodeJpeg(3, JCS_RGB, [](jpeg_compress_struct& I) {
              I.restart_in_rows = 1;
              I.optimize_coding = TRUE;
          }));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds OUT_DIR SOURCE_DIR\n");
        return 2;
    }
    try {
        OutDir = argv[1];
        SetupDataSeeds();
        UninstallDataSeeds();
        SetupIniSeeds(argv[2]);
        ProgramVersionSeeds();
        DefaultFolderSeeds();
        JpegSeeds(argv[2]);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "make_seeds: %s\n", E.what());
        return 1;
    }
    return 0;
}
