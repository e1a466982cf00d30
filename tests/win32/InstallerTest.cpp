// The setup data and its extraction against the real file system under Wine. Each test writes its
// setup data as Setup.dat beside this program, which carries none itself.
#include "PayloadBuilder.h"
#include "WinTestFiles.h"
#include "common/DateUtils.h"
#include "common/Exceptions.h"
#include "common/ProgramFile.h"
#include "common/Stream.h"
#include "data/Extraction.h"

#include <gtest/gtest.h>
#include <windows.h>


namespace {

// Runs TSetupData, ExtractFolder and CreateFolder against real files. Before each test the fixture
// writes a sample payload as Setup.dat beside the program and makes a work folder named after the
// test. TSetupData is constructed without a path, so the data must be in place first; tests that
// need other data replace it through UsePayload or UseBytes. Results are checked on disk and in
// the TInstallLog lines, where D stands for a folder created, E for one found and F for a file
// written.
TPayloadBuilder Product()
{
    TPayloadBuilder B;
    B.VersionText = "2.01 beta 3";
    // The seconds are even because DOS times count in steps of two: 8 survives the round trip, 7
    // would not.
    B.Date = EncodeDateTime({2021, 3, 4, 5, 6, 8, 0});
    // Tests reach into this list by position, Root[1] for Main and Root[2] for VstX, so a new
    // entry belongs at the end. Changing a size in Main changes the total that the FolderSize test
    // expects.
    B.Root = {
        TPayloadNode::File("Setup.ini", "[Setup]\r\nProductName=Echo\r\n"),
        TPayloadNode::Folder("Main", {TPayloadNode::File("Readme.txt", std::string(100, 'r')),
                                      TPayloadNode::File("Help.chm", std::string(250, 'h')),
                                      TPayloadNode::Folder("Docs", {TPayloadNode::File(
                                                                       "Manual.pdf",
                                                                       std::string(50, 'm'))}),
                                      TPayloadNode::File("Empty.txt", "")}),
        TPayloadNode::Folder("VstX", {TPayloadNode::File("Echo.dll", "plugin"),
                                      TPayloadNode::File("Echo.txt", "notes")}),
    };
    return B;
}

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ends in a backslash, so tests append names to it directly.
        Work = ExeFolder() + "work\\" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
        // TearDown leaves the work folder for inspection, so what an earlier run wrote has to go
        // first or it would count as existing files.
        RemoveTree(Work);
        // CreateDirectoryA makes one level at a time, so the parent comes first. Its failure when
        // the folder already exists does not matter.
        CreateDirectoryA((ExeFolder() + "work\\").c_str(), nullptr);
        CreateDirectoryA(Work.c_str(), nullptr);
        UsePayload(Product());
    }
    void TearDown() override { DeleteFileA(DatPath().c_str()); }

    static std::string DatPath() { return ExeFolder() + "Setup.dat"; }

    void UsePayload(const TPayloadBuilder& B)
    {
        const std::vector<uint8_t> Bytes = B.Build();
        UseBytes(Bytes);
    }
    void UseBytes(const std::vector<uint8_t>& Bytes)
    {
        // Tests call this again after SetUp has written the standard payload, so the new bytes
        // must replace the file and not follow the old ones. The stream is gone when the function
        // returns, before a test opens the data.
        TFileStream F(DatPath(), FileMode::Create);
        F.WriteBuffer(Bytes.data(), Bytes.size());
    }

    std::string Work;
};

TEST_F(InstallerTest, ReadsVersionAndDate)
{
    const TSetupData I;
    TInstallLog Log;
    EXPECT_EQ(I.Version().AsString(), "2.01 beta 3");
    const TDateParts P = DosDateTimeToParts(I.FileDate());
    EXPECT_EQ(P.Year, 2021);
    EXPECT_EQ(P.Month, 3);
    EXPECT_EQ(P.Day, 4);
    EXPECT_EQ(P.Hour, 5);
    EXPECT_EQ(P.Second, 8);
    EXPECT_TRUE(Log.Lines().empty());
}

TEST_F(InstallerTest, ExtractsNestedFoldersWithTheSetupDateAndLogsInOrder)
{
    const TSetupData I;
    TInstallLog Log;
    const std::string Dest = Work + "Echo";
    // The folder is stored as "Main", so the lookup has to ignore case. A date of 0 selects the
    // setup data's own date, which the FileDosTime loop below confirms.
    ExtractFolder(I, "MAIN", Dest, 0, Log);
    const std::string D = Dest + "\\";
    // Entries come in payload order, so Docs with its file stands between Help.chm and Empty.txt.
    // The first line is the nearest folder that was already there.
    const TLogLines Expected = {
        "E" + Work,
        "D" + D,
        "F" + D + "Readme.txt",
        "F" + D + "Help.chm",
        "E" + D,  // the subfolder's creation finds its parent again
        "D" + D + "Docs\\",
        "F" + D + "Docs\\Manual.pdf",
        "F" + D + "Empty.txt",
    };
    EXPECT_EQ(Log.Lines(), Expected);
    EXPECT_EQ(ReadFileText(D + "Readme.txt"), std::string(100, 'r'));
    EXPECT_EQ(ReadFileText(D + "Docs\\Manual.pdf"), std::string(50, 'm'));
    // A file of no bytes must still be created; reading it as "" alone would not tell it from a
    // missing one.
    EXPECT_TRUE(PathExists(D + "Empty.txt"));
    EXPECT_EQ(ReadFileText(D + "Empty.txt"), "");
    for (const char* F : {"Readme.txt", "Help.chm", "Docs\\Manual.pdf", "Empty.txt"})
        EXPECT_EQ(FileDosTime(D + F), I.FileDate()) << F;

    // A caller's date replaces the setup data's.
    const int32_t Other = DateTimeToDosDateTime(EncodeDateTime({2010, 6, 7, 8, 0, 0, 0}));
    ExtractFolder(I, "VstX", Work + "Other", Other, Log);
    EXPECT_EQ(FileDosTime(Work + "Other\\Echo.dll"), Other);
}

TEST_F(InstallerTest, FolderSizeCountsWithoutWritingAnything)
{
    const TSetupData I;
    TInstallLog Log;
    // 100 + 250 + 50 + 0 = 400, so the file in the Docs subfolder counts too.
    EXPECT_EQ(I.FolderSize("main"), 400);
    EXPECT_EQ(I.FolderSize("Nothing"), 0);
    EXPECT_EQ(I.FolderSize("Setup.ini"), 0);  // a file, not a folder
    EXPECT_TRUE(Log.Lines().empty());
    // Naming a file instead of a folder is no error: nothing is raised, and the destination folder
    // is not created either.
    ExtractFolder(I, "Setup.ini", Work + "X", 0, Log);
    EXPECT_FALSE(PathExists(Work + "X"));
}

TEST_F(InstallerTest, LoadFileFindsTopLevelFilesOnly)
{
    const TSetupData I;
    TInstallLog Log;
    auto Ini = I.LoadFile("setup.ini");
    ASSERT_TRUE(Ini);
    // The stream must be handed over at its start, ready to read.
    EXPECT_EQ(Ini->Position(), 0);
    EXPECT_EQ(Ini->AsString(), "[Setup]\r\nProductName=Echo\r\n");
    // A folder, a file inside a folder and an unknown name all give a null result, not an
    // exception.
    EXPECT_FALSE(I.LoadFile("Main"));
    EXPECT_FALSE(I.LoadFile("Readme.txt"));
    EXPECT_FALSE(I.LoadFile("Setup.lic"));
}

TEST_F(InstallerTest, OverwriteFalseKeepsExistingFilesUnlogged)
{
    const TSetupData I;
    TInstallLog Log;
    const std::string D = Work + "Keep\\";
    CreateDirectoryA(D.c_str(), nullptr);
    WriteFileBytes(D + "Echo.dll", "mine");
    // Taken before extraction, so that a file rewritten or merely redated would show.
    const int32_t Before = FileDosTime(D + "Echo.dll");
    TExtractOptions Keep;
    Keep.Overwrite = false;
    ExtractFolder(I, "VstX", D, 0, Log, Keep);
    EXPECT_EQ(ReadFileText(D + "Echo.dll"), "mine");
    EXPECT_EQ(FileDosTime(D + "Echo.dll"), Before);
    EXPECT_EQ(ReadFileText(D + "Echo.txt"), "notes");
    // The kept Echo.dll has no F line, so the log does not claim a file that the installer did not
    // write.
    EXPECT_EQ(Log.Lines(), (TLogLines{"E" + D, "F" + D + "Echo.txt"}));

    // A fresh log makes the count below that of the second run alone: one E line and two F lines.
    Log = TInstallLog();
    ExtractFolder(I, "VstX", D, 0, Log);
    EXPECT_EQ(ReadFileText(D + "Echo.dll"), "plugin");
    EXPECT_EQ(Log.Lines().size(), 3u);
}

TEST_F(InstallerTest, RenameFileRenamesAndSkips)
{
    const TSetupData I;
    TInstallLog Log;
    TExtractOptions Options;
    // The callback changes the name in place, and an emptied name skips the file. "Echo.dll" has 8
    // characters: the last 4 match, the first 4 stay, and the result is "Echo.vst3". The length
    // test comes first because the subtraction would wrap on a shorter name.
    Options.RenameFile = [](std::string& Name) {
        if (Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".dll") == 0)
            Name = Name.substr(0, Name.size() - 4) + ".vst3";
        else
            Name.clear();
    };
    const std::string D = Work + "Vst3\\";
    ExtractFolder(I, "VstX", D, 0, Log, Options);
    EXPECT_EQ(ReadFileText(D + "Echo.vst3"), "plugin");
    EXPECT_FALSE(PathExists(D + "Echo.dll"));
    EXPECT_FALSE(PathExists(D + "Echo.txt"));
    EXPECT_EQ(Log.Lines(), (TLogLines{"E" + Work, "D" + D, "F" + D + "Echo.vst3"}));
}

TEST_F(InstallerTest, RenamedFileMeetingAnEarlierOneTakesItsPlace)
{
    TPayloadBuilder B = Product();
    // Both entries end up as Echo.vst3. The older one comes first in the payload, so the renamed
    // plugin has to replace it.
    B.Root[2].Children = {TPayloadNode::File("Echo.vst3", "older bundle"),
                          TPayloadNode::File("Echo.dll", "plugin")};
    UsePayload(B);
    const TSetupData I;
    TInstallLog Log;
    TExtractOptions Options;
    Options.RenameFile = [](std::string& Name) {
        if (Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".dll") == 0)
            Name = Name.substr(0, Name.size() - 4) + ".vst3";
    };
    const std::string D = Work + "Vst3\\";
    ExtractFolder(I, "VstX", D, 0, Log, Options);
    EXPECT_EQ(ReadFileText(D + "Echo.vst3"), "plugin");
    // Each write is logged, so the same path appears twice.
    EXPECT_EQ(Log.Lines(), (TLogLines{"E" + Work, "D" + D, "F" + D + "Echo.vst3", "F" + D + "Echo.vst3"}));
}

TEST_F(InstallerTest, HostileNamesAreRefusedBeforeAnythingIsWritten)
{
    for (const char* Bad : {"..", "..\\..\\evil.dll", "C:evil.dll", "a/b"}) {
        TPayloadBuilder B = Product();
        // The bad entry goes inside Main, so the check has to cover nested names and not just the
        // top level.
        B.Root[1].Children.push_back(TPayloadNode::File(Bad, "evil"));
        UsePayload(B);
        // The constructor itself must throw, so one bad name rejects the whole payload before
        // ExtractFolder can be called.
        EXPECT_THROW(TSetupData I, ESetupError) << Bad;
    }
    // These are the two folders above this test's own work folder, where names that climb with
    // ".." would have landed.
    EXPECT_FALSE(PathExists(ExeFolder() + "evil.dll"));
    EXPECT_FALSE(PathExists(ExeFolder() + "work\\evil.dll"));
}

TEST_F(InstallerTest, DamagedStreamStopsExtractionKeepingEarlierFiles)
{
    TPayloadBuilder B = Product();
    TPayloadNode Broken = TPayloadNode::File("Broken.bin", std::string(1000, 'b'));
    // The length is given so that exactly these 34 bytes are taken. They begin with a valid zlib
    // header, so the damage lies in what follows it.
    Broken.RawData = std::string("\x78\xDA garbage that is no deflate data", 34);
    B.Root[2].Children.push_back(Broken);
    B.Root[2].Children.push_back(TPayloadNode::File("After.txt", "after"));
    UsePayload(B);
    // Construction must succeed here: the broken stream is noticed only when its file is
    // extracted.
    const TSetupData I;
    TInstallLog Log;
    const std::string D = Work + "Broken\\";
    EXPECT_THROW(ExtractFolder(I, "VstX", D, 0, Log), EDecompressionError);
    EXPECT_EQ(ReadFileText(D + "Echo.dll"), "plugin");
    // Broken.bin comes after Echo.txt, so its F line would be last if it were logged before its
    // data had been written in full.
    EXPECT_EQ(Log.Lines().back(), "F" + D + "Echo.txt");
    EXPECT_FALSE(PathExists(D + "Broken.bin")) << "an unfinished new file is removed";
    EXPECT_FALSE(PathExists(D + "After.txt"));
}

TEST_F(InstallerTest, UncreatableTargetRaisesAndLogsNothingForIt)
{
    const TSetupData I;
    TInstallLog Log;
    WriteFileBytes(Work + "Blocker", "a file where a folder should be");
    // Blocker is a file, so no folder can be made below it.
    EXPECT_THROW(ExtractFolder(I, "VstX", Work + "Blocker\\Sub", 0, Log), EFCreateError);
    // Lines about folders may appear, so only F lines are ruled out.
    for (const std::string& Line : Log.Lines())
        EXPECT_NE(Line[0], 'F') << Line;
}

TEST_F(InstallerTest, ExistingFileWithoutRoomForATemporaryNameIsLeftAsItWas)
{
    // A folder path of 248 characters leaves no room for a temporary name
    // (at most 246), while the file's own path still fits.
    const std::string D = Work + std::string(248 - Work.size() - 1, 'x') + "\\";
    // D is exactly 248 characters with its backslash. "Echo.dll" brings the path to 256, still
    // below MAX_PATH, which is 260. Work itself must be shorter than 248, or the subtraction above
    // wraps.
    ASSERT_TRUE(CreateDirectoryA(D.c_str(), nullptr)) << D;
    WriteFileBytes(D + "Echo.dll", "mine");
    const TSetupData I;
    TInstallLog Log;
    try {
        ExtractFolder(I, "VstX", D, 0, Log);
        FAIL() << "extracted";
    } catch (const EFCreateError& E) {
        // The message must name the file the user knows, not a temporary one.
        EXPECT_NE(E.Message.find(D + "Echo.dll"), std::string::npos) << E.Message;
    }
    EXPECT_EQ(ReadFileText(D + "Echo.dll"), "mine");
}

TEST_F(InstallerTest, CorruptOrMissingDataFailsConstruction)
{
    std::vector<uint8_t> Bytes = Product().Build();
    Bytes[100] ^= 1;
    // Written through UseBytes because UsePayload would build an intact file again. One flipped
    // bit must be enough for the constructor to refuse the data.
    UseBytes(Bytes);
    try {
        TSetupData I;
        FAIL() << "accepted";
    } catch (const ESetupError& E) {
        EXPECT_EQ(E.Message, "The installer appears to be corrupted. Please download it again");
    }
    DeleteFileA(DatPath().c_str());
    // Missing data raises another type than damaged data does, so callers can tell the two apart.
    EXPECT_THROW(TSetupData I, EFOpenError);
}

TEST_F(InstallerTest, CreateFolderLogsWhatItCreatedOrFound)
{
    const TSetupData I;
    TInstallLog Log;
    EXPECT_FALSE(CreateFolder("", false, Log));
    // One call makes both levels. The folder found comes first in the log, then one D line for
    // each level created, outermost first.
    EXPECT_TRUE(CreateFolder(Work + "Tool\\Data\\", false, Log));
    EXPECT_EQ(Log.Lines(), (TLogLines{"E" + Work, "D" + Work + "Tool\\", "D" + Work + "Tool\\Data\\"}));
    Log = TInstallLog();
    EXPECT_TRUE(CreateFolder(Work + "Tool\\Data\\", false, Log));
    // When the whole path exists, only the deepest folder is logged, not its parents.
    EXPECT_EQ(Log.Lines(), (TLogLines{"E" + Work + "Tool\\Data\\"}));
    Log = TInstallLog();
    EXPECT_TRUE(CreateFolder(Work + "Tool\\", true, Log));
    // With true as the second argument the last line starts with T instead.
    EXPECT_EQ(Log.Lines().back(), "T" + Work + "Tool\\");
    Log = TInstallLog();
    // A drive that does not exist ends the recursion instead of looping.
    ASSERT_EQ(GetDriveTypeA("Q:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
    EXPECT_FALSE(CreateFolder("Q:\\X\\", false, Log));
    EXPECT_FALSE(CreateFolder("Q:", false, Log));
    // Neither failed call may leave a line behind.
    EXPECT_TRUE(Log.Lines().empty());
}

}  // namespace
