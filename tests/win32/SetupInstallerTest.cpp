// The installation model built from real setup data under Wine, against the
// real registry, shell folders and file system.
#include "PayloadBuilder.h"
#include "WinTestFiles.h"
#include "common/Exceptions.h"
#include "common/ProgramFile.h"
#include "common/Registry.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"
#include "config/SetupInstaller.h"

#include <gtest/gtest.h>
#include <windows.h>


namespace {

// Checks TSetupInstaller from its setup data to the answers it proposes. Pack writes Setup.dat,
// the constructor reads it with the licence and configuration, and Detect then works out Machine()
// and Answers() from the registry, shell folders and files. A test must therefore prepare all of
// these before it constructs the installer or calls Detect. LoadPicture receives its decoder as an
// argument, which lets the tests count decoder calls in a shared counter.
const char* const ProductKey = "Software\\Brindle Test\\Echo";

// Kept apart from BaseLists so that a test can add lines to [Setup] before the next section
// begins. The %d receives the major version: 2.01 gives "Echo 2".
const std::string BaseSetup =
    "[Setup]\r\nProductName=Brindle Echo\r\nRegistryRoot=Software\\Brindle Test\\Echo\r\n"
    "DefaultFolder=Brindle\\Echo %d\r\nPersonalizeOwner=Owner\r\n";
// VstX stands here twice, once for each plugin folder, so a component name may repeat.
const std::string BaseLists =
    "[InstalledFiles]\r\n2=Echo.dll\r\n"
    "[Components]\r\nMain=$ProgramFolder\r\nVstX=$VstPluginFolder\r\nVstX=$Vst3PluginFolder\r\n";
const std::string BaseIni = BaseSetup + BaseLists;

// Stand-ins for Windows' decoder, counting their calls: one makes a bitmap of
// the frame's size, the other fails as Windows would.
int DecoderCalls = 0;

// Takes the size from the parsed frame header and leaves the pixels alone, so tests see what the
// header said without decoding a picture.
TBitmapImage FrameSized(const uint8_t*, size_t, const TJpegFrame& Frame)
{
    ++DecoderCalls;
    TBitmapImage Image;
    Image.Width = static_cast<int>(Frame.Width);
    Image.Height = static_cast<int>(Frame.Height);
    return Image;
}

TBitmapImage Failing(const uint8_t*, size_t, const TJpegFrame&)
{
    ++DecoderCalls;
    throw EJpegError("Windows could not read the picture (error 0x80004005)");
}

class SetupInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests write below both roots, the owner's name under the current user and the rest under
        // the machine, so both are cleared.
        TRegistry(HKEY_LOCAL_MACHINE).DeleteKey("Software\\Brindle Test");
        TRegistry(HKEY_CURRENT_USER).DeleteKey("Software\\Brindle Test");
        Work = ExeFolder() + "model-work\\";
        CreateDirectoryA(Work.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The licence and picture have to go as well: a file beside the program stands in for a
        // missing entry and would change the next test.
        for (const char* F : {"Setup.dat", "Setup.jpg", "Setup.lic", "BundleInfo.ini"})
            DeleteFileA((ExeFolder() + F).c_str());
        TRegistry(HKEY_LOCAL_MACHINE).DeleteKey("Software\\Brindle Test");
        TRegistry(HKEY_CURRENT_USER).DeleteKey("Software\\Brindle Test");
    }

    // Writes Setup.dat beside this program with the given top-level files and
    // the components Main and VstX.
    void Pack(const std::string& Ini, bool WithLicense = true, const std::string& Version = "2.01",
              std::vector<TPayloadNode> Extra = {})
    {
        TPayloadBuilder B;
        B.VersionText = Version;
        B.Root = {TPayloadNode::File("Setup.ini", Ini),
                  TPayloadNode::Folder("Main", {TPayloadNode::File("Readme.txt", "readme")}),
                  TPayloadNode::Folder("VstX", {TPayloadNode::File("Echo.dll", "plugin")})};
        if (WithLicense)
            B.Root.push_back(TPayloadNode::File("Setup.lic", "Line one\nLine two"));
        // Extra entries come last. They can be moved because the vector was passed by value.
        for (TPayloadNode& N : Extra)
            B.Root.push_back(std::move(N));
        const std::vector<uint8_t> Bytes = B.Build();
        TFileStream F(ExeFolder() + "Setup.dat", FileMode::Create);
        F.WriteBuffer(Bytes.data(), Bytes.size());
    }

    static void WriteValue(HKEY Root, const std::string& Key, const std::string& Name,
                           const std::string& Value)
    {
        TRegistry R(Root);
        // A failed assertion leaves only this helper and not the test that called it.
        ASSERT_TRUE(R.OpenKey(Key, true)) << Key;
        ASSERT_TRUE(R.WriteString(Name.c_str(), Value));
    }

    std::string Work;
};

TEST_F(SetupInstallerTest, FreshMachine)
{
    Pack(BaseIni);
    TSetupInstaller M;
    M.Detect();
    EXPECT_EQ(M.ProductVersion().AsString(), "2.01");
    // The packed licence uses bare LF. Each line must come back ending in CR LF, the last one
    // included.
    EXPECT_EQ(M.Config().LicenseText, "Line one\r\nLine two\r\n");
    EXPECT_FALSE(M.Machine().IsInstalled);
    // Without an earlier installation the proposal is DefaultFolder below the Program Files
    // folder.
    EXPECT_EQ(M.Answers().ProgramFolder, GetProgramFilesFolder() + "\\Brindle\\Echo 2");
    EXPECT_EQ(M.Answers().Vst3PluginFolder, GetSpecialFolder(sfCommonFiles) + "\\VST3");
    EXPECT_EQ(M.Answers().DigiPluginFolder, GetCommonFilesFolder() + "\\Digidesign\\DAE\\Plug-Ins");
    EXPECT_TRUE(M.Machine().Vst3Available);
    EXPECT_EQ(M.Machine().ApplicationDataFolder, GetAppDataFolder());
    EXPECT_FALSE(M.Answers().OwnerName.empty());  // the Windows user name
}

TEST_F(SetupInstallerTest, EarlierInstallationFromTheRegistry)
{
    const std::string Old = Work + "Echo 2\\";
    CreateDirectoryA(Old.c_str(), nullptr);
    // [InstalledFiles] names this file for version 2. Without it the registry entry does not count
    // as an installation, as the end of the test shows.
    WriteFileBytes(Old + "Echo.dll", "old");
    // Two versions are registered, and the newer one must be chosen.
    WriteValue(HKEY_LOCAL_MACHINE, std::string(ProductKey) + "\\1.0", "VersionString", "1.02");
    WriteValue(HKEY_LOCAL_MACHINE, std::string(ProductKey) + "\\2.0", "VersionString", "2.00");
    WriteValue(HKEY_LOCAL_MACHINE, std::string(ProductKey) + "\\2.0", "Location", Old);
    // A subkey whose name is no version number: its Location must not be taken for an
    // installation.
    WriteValue(HKEY_LOCAL_MACHINE, std::string(ProductKey) + "\\Backup", "Location", "X:\\");
    WriteValue(HKEY_CURRENT_USER, std::string(ProductKey) + "\\2.0", "Owner", "Ann Example");
    // This key lies outside the branch that the fixture clears. The object has to be made before
    // the write below if it is to see the value that was there.
    const TRegValueRestorer VstPath(HKEY_LOCAL_MACHINE, "Software\\Vst", "VstPluginsPath");
    WriteValue(HKEY_LOCAL_MACHINE, "Software\\Vst", "VstPluginsPath", "C:\\VstPlugins");
    Pack(BaseIni);
    {
        TSetupInstaller M;
        M.Detect();
        EXPECT_TRUE(M.Machine().IsInstalled);
        EXPECT_EQ(M.Machine().InstalledVersion.AsString(), "2.00");
        EXPECT_EQ(M.Machine().InstalledVersionKey, "2.0");
        EXPECT_EQ(M.Answers().ProgramFolder, Old);
        EXPECT_EQ(M.Answers().OwnerName, "Ann Example");
        EXPECT_EQ(M.Answers().VstPluginFolder, "C:\\VstPlugins");
    }
    // The file that [InstalledFiles] names is gone: the folder does not count.
    DeleteFileA((Old + "Echo.dll").c_str());
    TSetupInstaller M;
    M.Detect();
    // The registry values are all still there; only the file is missing.
    EXPECT_FALSE(M.Machine().IsInstalled);
    EXPECT_EQ(M.Answers().ProgramFolder, GetProgramFilesFolder() + "\\Brindle\\Echo 2");
}

TEST_F(SetupInstallerTest, MissingLicenceIsReportedBeforeTheConfigurationCheck)
{
    // The data has two faults, no licence and no RegistryRoot, which shows which one is reported
    // first.
    Pack("[Setup]\r\nProductName=No root\r\n", false);
    try {
        TSetupInstaller M;
        FAIL() << "built";
    } catch (const EFOpenError& E) {
        EXPECT_NE(E.Message.find("Setup.lic"), std::string::npos) << E.Message;
    }
    // A licence beside the program stands in for a missing entry.
    WriteFileBytes(ExeFolder() + "Setup.lic", "Beside");
    try {
        // The same data with a licence now gets as far as the configuration check.
        TSetupInstaller M;
        FAIL() << "built";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "Invalid configuration in Setup.ini");
    }
}

TEST_F(SetupInstallerTest, BadDefaultFolderFailsConstruction)
{
    // The version number is an integer, which %s does not accept, so formatting the folder name
    // fails.
    Pack("[Setup]\r\nRegistryRoot=X\r\nDefaultFolder=Echo %s\r\n");
    try {
        TSetupInstaller M;
        FAIL() << "built";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message, "Format 'Echo %s' invalid or incompatible with argument");
    }
}

TEST_F(SetupInstallerTest, BundleInfoAndPicture)
{
    const std::string Jpeg = ReadFileText(SAMPLE_DIR "\\Setup.jpg");
    ASSERT_FALSE(Jpeg.empty());
    // Both texts as an editor saves them in UTF-8, with a byte order mark.
    const std::string Bom = "\xEF\xBB\xBF";
    // The added lines still belong to [Setup] because BaseLists opens the next section only after
    // them. The mark before "[Setup]" must not hide that section.
    Pack(Bom + BaseSetup + "IsBundle=1\r\nBundleRegistryRoot=Software\\Brindle Test\r\n"
                           "BundleItemName=Brindle $BundleItem\r\n" + BaseLists,
         true, "2.01", {TPayloadNode::File("BundleInfo.ini", Bom + "Echo=2.01,Brindle Echo\r\nReverb=1.10\r\n")});
    {
        TSetupInstaller M;
        ASSERT_EQ(M.BundleItemCount(), 2u);
        // The text after the comma replaces the item's name in the caption, followed by its
        // version: "Echo=2.01,Brindle Echo" gives "Brindle Echo 2.01".
        EXPECT_EQ(M.BundleItem(0).Caption, "Brindle Echo 2.01");
        EXPECT_EQ(M.FullProductName(), "Brindle Echo");
        // No Setup.jpg anywhere: the open error.
        EXPECT_THROW(M.LoadPicture(FrameSized), EFOpenError);
        // One beside the program is shown.
        WriteFileBytes(ExeFolder() + "Setup.jpg", Jpeg);
        // The size is the one in the sample's own frame header, passed on by FrameSized.
        const TBitmapImage Image = M.LoadPicture(FrameSized);
        EXPECT_EQ(Image.Width, 164);
        EXPECT_EQ(Image.Height, 314);
    }
    // The good picture still lies beside the program, so the error also shows that a bad packed
    // picture does not fall back to it.
    Pack(BaseIni, true, "2.01", {TPayloadNode::File("Setup.jpg", "not a picture")});
    TSetupInstaller M;
    EXPECT_THROW(M.LoadPicture(FrameSized), EJpegError);  // the packed one comes first
}

TEST_F(SetupInstallerTest, PictureErrorsNameTheFileAndComeBeforeTheDecoder)
{
    const std::string Jpeg = ReadFileText(SAMPLE_DIR "\\Setup.jpg");
    // The sample's frame header claiming 43690 x 32769 pixels.
    std::string Large = Jpeg;
    // FF C0 starts a baseline frame header. Two bytes of length and one of precision follow the
    // marker, so the height begins at offset 5 and the width at 7, high byte first: 80 01 is 32769
    // and AA AA is 43690.
    const size_t Frame = Large.find("\xFF\xC0");
    ASSERT_NE(Frame, std::string::npos);
    Large.replace(Frame + 5, 4, "\x80\x01\xAA\xAA");
    const struct {
        const char* Name;
        std::string Picture;
        TJpegDecoder Decode;
        const char* Message;
        int Calls;
    } Cases[] = {
        {"no JPEG", "GIF89a", FrameSized, "Setup.jpg: Not a JPEG file (no start-of-image marker)", 0},
        {"too large", Large, FrameSized,
         "Setup.jpg: the picture is too large (43690 x 32769 pixels; at most 4096 x 4096)", 0},
        {"refused by the decoder", Jpeg, Failing, "Setup.jpg: Windows could not read the picture (error 0x80004005)",
         1},
    };
    Pack(BaseIni);
    // One installer serves all cases, so LoadPicture must read the file afresh on each call.
    TSetupInstaller M;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteFileBytes(ExeFolder() + "Setup.jpg", Case.Picture);
        // Reset for each case, because Calls is the count of that case alone.
        DecoderCalls = 0;
        try {
            M.LoadPicture(Case.Decode);
            // FAIL would leave the test at once; this records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "loaded";
        } catch (const EJpegError& E) {
            EXPECT_EQ(E.Message, Case.Message);
        }
        // A count of 0 shows that the picture was refused on its header, before the decoder saw
        // it.
        EXPECT_EQ(DecoderCalls, Case.Calls);
    }
}

TEST_F(SetupInstallerTest, CanCreateFolderLeavesNothingBehind)
{
    Pack(BaseIni);
    TSetupInstaller M;
    EXPECT_TRUE(M.CanCreateFolder(Work));
    // A folder that was there before the check must not be removed by it.
    EXPECT_TRUE(FolderExists(Work));
    EXPECT_TRUE(M.CanCreateFolder(Work + "New\\Sub\\"));
    // Checking the upper level is enough: if New is gone, Sub is gone with it.
    EXPECT_FALSE(FolderExists(Work + "New"));
    EXPECT_FALSE(M.CanCreateFolder(""));
    EXPECT_FALSE(M.CanCreateFolder("C:\\"));
    // Each of these depends on a current folder or drive, so only a full path with drive and root
    // is accepted.
    for (const char* Relative : {"Relative", "Relative\\Sub\\", "\\Rooted\\Sub\\", "C:Relative\\Sub\\"})
        EXPECT_FALSE(M.CanCreateFolder(Relative)) << Relative;
    EXPECT_FALSE(M.CanCreateFolder("Q:\\No\\Drive\\"));
    // Windows does not allow "|" in a name, so creating the folder fails.
    EXPECT_FALSE(M.CanCreateFolder(Work + "Bad|Name\\"));
}

TEST(HasAdminRights, SkipsExistingTestFolders)
{
    const std::string Base = GetProgramFilesFolder() + "\\";
    // With the first two names taken, the check has to find a free one and must not treat an
    // existing folder as a refusal.
    CreateDirectoryA((Base + "Test0").c_str(), nullptr);
    CreateDirectoryA((Base + "Test1").c_str(), nullptr);
    EXPECT_TRUE(HasAdminRights());
    // The folders found must survive, and the one the check makes for itself must be gone again.
    EXPECT_TRUE(FolderExists(Base + "Test0"));
    EXPECT_FALSE(FolderExists(Base + "Test2"));
    RemoveDirectoryA((Base + "Test0").c_str());
    RemoveDirectoryA((Base + "Test1").c_str());
}

}  // namespace
