// Uninst.exe written by WriteUninstaller from this test program (which carries no
// setup data, so it is copied whole), its Windows registration in the real
// registry, and TUninstaller reading Uninstall.dat beside this program.
#include "PayloadBuilder.h"
#include "WinTestFiles.h"
#include "common/Exceptions.h"
#include "common/PeImage.h"
#include "common/ProgramFile.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"
#include "data/SetupData.h"
#include "data/UninstallerWriter.h"
#include "data/UninstallData.h"
#include "run/UninstallRun.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::string UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char* const TestKeys[] = {"PITest Old A", "PITest Old B", "PITest Other", "PITest New"};

int32_t Int32At(const std::vector<uint8_t>& Bytes, size_t Pos)
{
    int32_t V = 0;
    if (Pos + 4 <= Bytes.size())
        std::memcpy(&V, Bytes.data() + Pos, 4);
    return V;
}

TUninstallRegistration TestEntry(const std::string& File, const std::string& ExtraData)
{
    TUninstallRegistration Entry;
    Entry.File = File;
    Entry.KeyName = "PITest New";
    Entry.DisplayName = "Plug-in Test 2";
    Entry.ExtraData = ExtraData;
    return Entry;
}

class UninstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Work = FreshTestFolder();
        TPayloadBuilder B;
        B.VersionText = "2.01 beta 3";
        B.Root = {TPayloadNode::File("Setup.ini", "[Setup]\r\n")};
        const std::vector<uint8_t> Bytes = B.Build();
        WriteFileBytes(ExeFolder() + "Setup.dat", std::string(Bytes.begin(), Bytes.end()));
        CleanKeys();
    }
    void TearDown() override
    {
        DeleteFileA((ExeFolder() + "Setup.dat").c_str());
        DeleteFileA((ExeFolder() + "Uninstall.dat").c_str());
        CleanKeys();
    }
    static void CleanKeys()
    {
        for (const char* K : TestKeys)
            DeleteRegTree(HKEY_LOCAL_MACHINE, UninstallKey + K);
    }

    std::string Work;
};

TEST_F(UninstallerTest, CopiesTheWholeProgramWhenItCarriesNoSetupData)
{
    const TSetupData I;
    TInstallLog Log;
    Log.Add(lkExistingFolder, Work);
    Log.Add(lkFile, Work + "Echo.dll");
    const std::string File = Work + "Uninst.exe";
    WriteUninstaller(TestEntry(File, "Brindle Echo"), I.Version(), Log);

    ASSERT_EQ(Log.Lines().back(), "M\\" + UninstallKey + "PITest New");
    ASSERT_EQ(Log.Lines().size(), 3u);
    const std::vector<uint8_t> Program = ReadFileBytes(ProgramFileName());
    const std::vector<uint8_t> Copy = ReadFileBytes(File);
    ASSERT_GT(Copy.size(), Program.size());
    EXPECT_EQ(Int32At(Program, 48), 0);
    EXPECT_EQ(Int32At(Copy, 48), static_cast<int32_t>(Program.size()));
    EXPECT_EQ(Int32At(Copy, 52), 1);
    EXPECT_TRUE(std::equal(Program.begin(), Program.begin() + 48, Copy.begin()));
    // The rest byte for byte, but for the checksum, which is the copy's own.
    const size_t Sum = static_cast<size_t>(Int32At(Program, PeImage::NewHeaderPos)) +
                       PeImage::OptionalHeaderPos + PeImage::CheckSumPos;
    EXPECT_TRUE(std::equal(Program.begin() + 56, Program.begin() + Sum, Copy.begin() + 56));
    EXPECT_TRUE(std::equal(Program.begin() + Sum + 4, Program.end(), Copy.begin() + Sum + 4));
    TMemoryStream CopyStream(Copy);
    EXPECT_EQ(static_cast<uint32_t>(Int32At(Copy, Sum)), PeImage::ComputeChecksum(CopyStream, Sum));

    // The appended record, byte for byte.
    TMemoryStream Expected;
    UninstallData::Write(Expected, I.Version(), Log.Lines(), "Brindle Echo");
    const std::vector<uint8_t> Tail(Copy.begin() + static_cast<ptrdiff_t>(Program.size()),
                                    Copy.end());
    EXPECT_EQ(Tail, Expected.Data());
    TMemoryStream TailStream(Tail);
    const UninstallData::TRecord Back = UninstallData::Read(TailStream);
    EXPECT_EQ(Back.Log, Log.Lines());
    EXPECT_EQ(Back.Version.AsString(), "2.01 beta 3");
    EXPECT_EQ(std::string(Back.ExtraData.begin(), Back.ExtraData.end()), "Brindle Echo");

    // TUninstaller reads Uninstall.dat beside a program whose payload offset is 0.
    WriteFileBytes(ExeFolder() + "Uninstall.dat", std::string(Tail.begin(), Tail.end()));
    const TUninstaller U;
    EXPECT_EQ(U.Log, Log.Lines());
    EXPECT_EQ(U.Version.AsString(), "2.01 beta 3");
    EXPECT_EQ(std::string(U.ExtraData.begin(), U.ExtraData.end()), "Brindle Echo");
}

TEST_F(UninstallerTest, ReadingBadUninstallDataRaises)
{
    const TSetupData I;
    TInstallLog Log;
    TMemoryStream Good;
    UninstallData::Write(Good, I.Version(), Log.Lines(), "");
    std::string Bytes(Good.Data().begin(), Good.Data().end());

    WriteFileBytes(ExeFolder() + "Uninstall.dat", Bytes);
    const TUninstaller Empty;
    EXPECT_TRUE(Empty.Log.empty());
    EXPECT_TRUE(Empty.ExtraData.empty());

    Bytes[3] = 'X';
    WriteFileBytes(ExeFolder() + "Uninstall.dat", Bytes);
    try {
        TUninstaller U;
        FAIL() << "accepted";
    } catch (const ESetupError& E) {
        EXPECT_EQ(E.Message, "Invalid uninstall data signature");
    }
    DeleteFileA((ExeFolder() + "Uninstall.dat").c_str());
    EXPECT_THROW(TUninstaller U, EFOpenError);
}

TEST_F(UninstallerTest, RegistrationReplacesEarlierOnesOfTheSameFile)
{
    const std::string File = Work + "Uninst.exe";
    std::string Upper = File;
    for (char& C : Upper)
        if (C >= 'a' && C <= 'z')
            C = char(C - 'a' + 'A');
    SetRegString(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Old A", "UninstallString",
                 "\"" + File + "\"");
    SetRegString(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Old A\\Sub", "X", "y");
    SetRegString(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Old B", "UninstallString", Upper);
    SetRegString(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Other", "UninstallString",
                 "\"" + Work + "Other\\Uninst.exe\"");

    // The entries that start the file are replaced; the earlier log's lines
    // are carried on.
    WriteFileBytes(Work + "Kept.dll", "kept");
    TUninstallRegistration Entry = TestEntry(File, "");
    Entry.DisplayVersion = "2.01";
    Entry.Publisher = "Brindle Audio";
    Entry.InstallLocation = Work;
    Entry.EstimatedSize = 1234;
    Entry.EarlierLog = {"F" + Work + "Kept.dll", "M\\" + UninstallKey + "PITest Other"};
    Entry.ReplacedEntries = {"PITest Old A", "PITest Old B"};
    const TSetupData I;
    TInstallLog Log;
    WriteUninstaller(Entry, I.Version(), Log);
    RegisterUninstaller(Entry);
    EXPECT_EQ(Log.Lines(), (TLogLines{"M\\" + UninstallKey + "PITest New", "F" + Work + "Kept.dll",
                                "M\\" + UninstallKey + "PITest Other"}));

    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Old A"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Old B"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Other"));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, UninstallKey + "PITest New", "DisplayName"),
              "Plug-in Test 2");
    const struct {
        const char* Name;
        std::string Value;
    } Values[] = {
        {"UninstallString", "\"" + File + "\""}, {"QuietUninstallString", "\"" + File + "\" /S"},
        {"DisplayIcon", File}, {"DisplayVersion", "2.01"}, {"Publisher", "Brindle Audio"},
        {"InstallLocation", Work},
    };
    for (const auto& V : Values)
        EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, UninstallKey + "PITest New", V.Name), V.Value) << V.Name;
    for (const auto& [Name, Number] : {std::pair{"EstimatedSize", "1234"}, {"NoModify", "1"}, {"NoRepair", "1"}})
        EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, UninstallKey + "PITest New", Name),
                  (std::pair<DWORD, std::string>{REG_DWORD, Number}))
            << Name;
}

TEST_F(UninstallerTest, UncreatableUninstallerRaisesBeforeAnyRegistryChange)
{
    const std::string InUse = Work + "Uninst.exe";
    WriteFileBytes(InUse, "running");
    const HANDLE Lock = CreateFileA(InUse.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Lock, INVALID_HANDLE_VALUE);
    for (const std::string& File : {InUse, Work + "Missing\\Uninst.exe"}) {
        SetRegString(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Old A", "UninstallString", File);
        const TSetupData I;
    TInstallLog Log;
        const TUninstallRegistration Entry = TestEntry(File, "");
        EXPECT_THROW((WriteUninstaller(Entry, I.Version(), Log), RegisterUninstaller(Entry)), EFCreateError)
            << File;
        EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKey + "PITest Old A")) << File;
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKey + "PITest New")) << File;
    }
    CloseHandle(Lock);
    EXPECT_EQ(ReadFileBytes(InUse), (std::vector<uint8_t>{'r', 'u', 'n', 'n', 'i', 'n', 'g'}));
}

}  // namespace
