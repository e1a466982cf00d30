/*
 * Packs small product folders from disk and reads the result back with the installer's reader, to
 * show that contents, names and errors come out as expected. A test makes a TempDir, fills it with
 * MakeProduct, adds or spoils files and calls Pack, which scans the folder and writes the setup
 * data to memory. Unpack then takes these bytes in their order of header, version record and
 * entries, and collects the files in a map. Pack and Unpack share the version text, so a change to
 * one needs the same change in the other.
 */
#include "Packer.h"
#include "common/Stream.h"
#include "data/SetupDataReader.h"
#include "data/SetupDataWalk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace SetupData;

namespace {

// Owns a new directory and removes it with its contents on leaving the scope, also when an
// exception ends the test. Don't copy one: the copy's destructor would remove the directory under
// the original.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the six X's, so this must be a writable array and not
        // a pointer to a literal.
        char Template[] = "/tmp/packer-test-XXXXXX";
        Path = mkdtemp(Template);
    }
    ~TempDir() { fs::remove_all(Path); }
    fs::path Path;
};

void WriteText(const fs::path& P, const std::string& Content)
{
    // The temporary stream below closes at the end of its statement, so the content is on disk
    // before the packer scans the folder.
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Content;
}

// RoundTripThroughTheReader lists these files one by one; a change here must be made there as
// well.
void MakeProduct(const fs::path& Dir)
{
    WriteText(Dir / "Setup.ini", "[Setup]\nProductName=Echo\n");
    WriteText(Dir / "Setup.lic", "Licence");
    WriteText(Dir / "Main" / "Readme.txt", std::string(5000, 'r'));
    WriteText(Dir / "Main" / "Docs" / "Manual.txt", "manual");
    WriteText(Dir / "Main" / "Empty.txt", "");
    WriteText(Dir / "Vst" / "Echo (Mono).dll", std::string(70000, '\x01'));
    // The name is UTF-8 on disk, two bytes for the accented letter, and comes back as the single
    // byte 0xE9.
    WriteText(Dir / "Vst" / "caf\xC3\xA9.txt", "accented");
}

std::vector<uint8_t> Pack(const fs::path& Dir, unsigned Threads = 2)
{
    TPackOptions Options;
    Options.Version.SetAsString("2.01 beta 3");
    // Date and version are fixed rather than taken from the clock, or two runs could not be
    // compared byte for byte.
    Options.Date = 44197.5;
    Options.UtcTimes = true;
    Options.Threads = Threads;
    TMemoryStream Out;
    WriteSetupData(ScanProductFolder(Dir.string()), Out, Options);
    return Out.Data();
}

// Inflates every file into path -> content, checking that each stream is
// zlib at maximum compression.
class TUnpacker final : public TEntryVisitor {
public:
    explicit TUnpacker(const std::vector<uint8_t>& Bytes) : FBytes(Bytes) {}
    std::map<std::string, std::string> Files;

    void File(TStream& S, const TWalkEntry& E) override
    {
        // Creates the map entry before inflating, so that an empty file such as Empty.txt is
        // listed even if no data arrives.
        std::string& Content = Files[E.Folder + EntryName(E.Header)];
        EXPECT_EQ(FBytes[static_cast<size_t>(E.DataStart)], 0x78);
        EXPECT_EQ(FBytes[static_cast<size_t>(E.DataStart) + 1], 0xDA);
        InflateEntry(S, E.Header.DataLength, E.Header.Size, [&](const uint8_t* D, size_t N) {
            Content.append(reinterpret_cast<const char*>(D), N);
        });
    }

private:
    // Only a reference: the packed bytes must outlive the visitor, as they do in Unpack.
    const std::vector<uint8_t>& FBytes;
};

// Reads a payload back into path -> content, with the reader the installer uses.
std::map<std::string, std::string> Unpack(const std::vector<uint8_t>& Bytes)
{
    TMemoryStream S(Bytes);
    const THeader H = ReadHeader(S);
    TProgramVersion V;
    V.LoadFromStream(S);
    EXPECT_EQ(V.AsString(), "2.01 beta 3");
    // The header's length counts what follows the header, version record included.
    const int64_t End = HeaderSize + H.Length;
    EXPECT_EQ(ValidateEntryTree(S, End), H.FileCount);
    // Sets the start of the first entry anew, so the walk doesn't depend on where the validation
    // left the stream.
    S.SetPosition(HeaderSize + VersionRecordSize);
    TUnpacker Unpacker(Bytes);
    WalkEntries(S, End, Unpacker);
    return Unpacker.Files;
}

TEST(Packer, RoundTripThroughTheReader)
{
    TempDir T;
    MakeProduct(T.Path);
    const auto Files = Unpack(Pack(T.Path));
    std::map<std::string, std::string> Expected = {
        {"Setup.ini", "[Setup]\nProductName=Echo\n"},
        {"Setup.lic", "Licence"},
        {"Main\\Readme.txt", std::string(5000, 'r')},
        {"Main\\Docs\\Manual.txt", "manual"},
        {"Main\\Empty.txt", ""},
        {"Vst\\Echo (Mono).dll", std::string(70000, '\x01')},
        {"Vst\\caf\xE9.txt", "accented"},  // Windows-1252 in the setup data
    };
    EXPECT_EQ(Files, Expected);
}

TEST(Packer, SameInputsGiveTheSameBytesWhateverTheThreads)
{
    TempDir T;
    MakeProduct(T.Path);
    // Forty files of 100 to 1543 bytes give several threads work that can finish in a different
    // order.
    for (int I = 0; I < 40; ++I)
        WriteText(T.Path / "Main" / "Presets" / ("p" + std::to_string(I) + ".fxp"),
                  std::string(size_t(100 + I * 37), char('a' + I % 26)));
    const std::vector<uint8_t> One = Pack(T.Path, 1);
    EXPECT_EQ(Pack(T.Path, 4), One);
    EXPECT_EQ(Pack(T.Path, 2), One);
}

TEST(Packer, LargeFilesSpillAndStayExact)
{
    TempDir T;
    MakeProduct(T.Path);
    std::string Big(9u << 20, '\0');
    // A fixed seed and wrapping 32-bit arithmetic give the same 9 MiB on each run.
    uint32_t X = 12345;
    for (char& C : Big) {
        X = X * 1103515245 + 12345;
        C = char(X >> 24);  // incompressible, so the stream exceeds the spill threshold
    }
    WriteText(T.Path / "Main" / "Samples.wav", Big);
    EXPECT_EQ(Unpack(Pack(T.Path)).at("Main\\Samples.wav"), Big);
}

// Files above 64 MiB are compressed as a stream, not read whole: the reader
// must get the same bytes.
TEST(Packer, FilesAboveTheWholeFileLimitStayExact)
{
    TempDir T;
    MakeProduct(T.Path);
    std::string Huge((64u << 20) + 4097, '\0');
    // Marks the start of each 64 KiB block with the low byte of its number, so that a lost block
    // or two swapped neighbours would show.
    for (size_t I = 0; I < Huge.size(); I += 65536)
        Huge[I] = char(I >> 16);
    WriteText(T.Path / "Main" / "Huge.wav", Huge);
    EXPECT_EQ(Unpack(Pack(T.Path)).at("Main\\Huge.wav"), Huge);
}

TEST(Packer, BadInputsNameTheOffendingFile)
{
    // Spoil changes a good product, and Expect is a part of the message to come; an empty Expect
    // means that packing must succeed.
    struct {
        const char* What;
        std::function<void(const fs::path&)> Spoil;
        std::string Expect;
    } Cases[] = {
        {"no Setup.ini", [](const fs::path& D) { fs::remove(D / "Setup.ini"); },
         "Setup.ini: missing"},
        {"no Setup.lic", [](const fs::path& D) { fs::remove(D / "Setup.lic"); },
         "Setup.lic: missing"},
        {"long name", [](const fs::path& D) { WriteText(D / "Main" / std::string(64, 'n'), ""); },
         "longer than 63 bytes"},
        {"63 bytes is fine", [](const fs::path& D) { WriteText(D / "Main" / std::string(63, 'n'), ""); },
         ""},
        {"not in Windows-1252",
         [](const fs::path& D) { WriteText(D / "Main" / "\xE2\x82\xAC\xE6\x97\xA5.txt", ""); },
         "Windows-1252"},
        {"case twins",
         [](const fs::path& D) {
             // Needs a file system that tells letter case apart; elsewhere both calls would write
             // one file.
             WriteText(D / "Main" / "A.txt", "");
             WriteText(D / "Main" / "a.txt", "");
         },
         "only in letter case"},
        {"backslash", [](const fs::path& D) { WriteText(D / "Main" / "a\\b", ""); },
         "Windows refuses the name: it holds a control character or one of"},
    };
    for (auto& C : Cases) {
        TempDir T;
        MakeProduct(T.Path);
        C.Spoil(T.Path);
        try {
            Pack(T.Path);
            EXPECT_EQ(C.Expect, "") << C.What;
        } catch (const EPackError& E) {
            EXPECT_NE(E.Message.find(C.Expect), std::string::npos) << C.What << ": " << E.Message;
            // An empty text is found in any message, so the check above can't fail for the row
            // that must pack; this one does.
            EXPECT_NE(C.Expect, "") << C.What << ": " << E.Message;
        }
    }
}

}  // namespace
