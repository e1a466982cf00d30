// The install run end to end under Wine: real files, registry, links and the
// uninstaller copy, with the free-space query as the only seam.
#include "PayloadBuilder.h"
#include "WinTestFiles.h"
#include "common/DateUtils.h"
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/Registry.h"
#include "common/ShellUtils.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "config/InstallPlan.h"
#include "data/UninstallData.h"
#include "run/InstallRun.h"
#include "run/SilentRun.h"
#include "run/UninstallRun.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>

namespace {

// Runs installations into a scratch folder below the test program, compares what they leave
// behind, and replays hand-written uninstall logs. A case writes Setup.dat with Pack, constructs
// TTestInstaller, sets the answers with Prepare and calls RunInstall; the payload must come first
// and changes to single answers last. TRecorder collects the progress calls, and the fixture's Log
// collects what the uninstaller would later replay. The UninstallReplay cases use no fixture and
// clean up after themselves, since they write real registry keys and change the working folder.
class TRecorder : public IInstallProgress {
public:
    // Percentages and status texts share one list, so a comparison also checks the order between a
    // step's text and its bar positions.
    std::vector<std::string> Events;
    void SetProgress(int Percent) override { Events.push_back(std::to_string(Percent)); }
    void SetStatus(const std::string& Text) override { Events.push_back(Text); }
    void KeepAnswering() override {}
};

// Opens two parts of the installer to the cases: the answers can be changed in place, and the
// free-space query can be given a fixed result.
class TTestInstaller : public TSetupInstaller {
public:
    // Detection runs during construction, so the cases call Pack before they create this object.
    // FreeBytes is still empty at that point, so any space query made by detection goes to the
    // real one.
    TTestInstaller() { Detect(); }

    // Empty means that the real disk is asked; a value is reported as the free space of whatever
    // root is queried.
    std::optional<uint64_t> FreeBytes;

    // The cases give their answers in place.
    using TSetupModel::Answers;
    // Declaring this overload hides the base class's Answers, which is why the using line above
    // brings it back.
    TAnswers& Answers() { return FAnswers; }

protected:
    bool FreeDiskSpace(const std::string& Root, uint64_t& Bytes) const override
    {
        if (!FreeBytes)
            return TSetupInstaller::FreeDiskSpace(Root, Bytes);
        Bytes = *FreeBytes;
        return true;
    }
};

// Each section holds ordinary lines and edge cases. VstX goes to three destinations, and Missing
// names a folder that the payload does not have. Of the # values, #42 and #$2A become the number
// 42, while # and #abc stay text. The Desktop line has no caption, so its link is named after the
// target.
const std::string ProductIni =
    "[Setup]\r\nProductName=Brindle Echo\r\nRegistryRoot=Software\\Brindle Test\\Echo\r\n"
    "DefaultFolder=Brindle\\Echo %d\r\nPersonalizeOwner=Owner\r\n"
    "[Components]\r\nMain=$ProgramFolder\r\nVstX=$VstPluginFolder\r\nVstX=$Vst3PluginFolder\r\n"
    "VstX=$Vst3ProgramFolder\r\nDigi=$DigiPluginFolder\r\nMissing=$ProgramFolder\r\n"
    "[ComponentsOptions]\r\nMain=NoOverwrite\r\n"
    "[RegistrySettings]\r\nOptions\\Answer=#42\r\nOptions\\Hex=#$2A\r\nOptions\\Hash=#\r\n"
    "Options\\Word=#abc\r\nHelp=$ProgramFolder\\Help.chm\r\n"
    "[GlobalRegistrySettings]\r\nPurchaseUrl=\r\n"
    "[Folders]\r\nPresets=$ProgramFolder\\Presets\r\n"
    "[Shortcuts]\r\nStartMenu=$ProgramFolder\\Readme.txt,$ProductName Readme\r\nDesktop=$ProgramFolder\\Readme.txt\r\n";

// Gives each case an empty scratch area and a registry without the test products' keys. Dest
// itself is not created, because some cases check whether the run created it.
class InstallRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Also cleans before the case, since a run that was broken off never reached TearDown and
        // its keys and links would still be there.
        Clean();
        Dest = ExeFolder() + "install-work\\Echo\\";
        RemoveTree(ExeFolder() + "install-work\\");
        // CreateDirectoryA makes one level at a time, so this parent has to exist before a case
        // can create Dest.
        CreateDirectoryA((ExeFolder() + "install-work\\").c_str(), nullptr);
    }
    void TearDown() override
    {
        DeleteFileA((ExeFolder() + "Setup.dat").c_str());
        Clean();
    }
    // Covers both registry roots, because [RegistrySettings] go to the current user and
    // [GlobalRegistrySettings] to the local machine. Links and uninstall entries lie outside the
    // scratch folder, so removing that folder would not take them along. Cases that make links
    // under other names delete those themselves.
    static void Clean()
    {
        TRegistry(HKEY_LOCAL_MACHINE).DeleteKey("Software\\Brindle Test");
        TRegistry(HKEY_CURRENT_USER).DeleteKey("Software\\Brindle Test");
        TRegistry(HKEY_LOCAL_MACHINE)
            .DeleteKey("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01");
        TRegistry(HKEY_LOCAL_MACHINE)
            .DeleteKey("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Reverb 2.01");
        for (TSpecialFolder F : {sfPrograms, sfDesktop})
            for (const char* Name : {"\\Brindle Echo Readme.lnk", "\\Readme.lnk", "\\Old name.lnk"})
                DeleteFileA((GetSpecialFolder(F) + Name).c_str());
    }

    // Builds a payload from the given Setup.ini and the standard folders, then writes it over any
    // earlier Setup.dat. Main, VstX and Digi are packed even if the ini does not mention them; a
    // folder that no [Components] line names is not installed. Extra adds further nodes at the
    // root.
    void Pack(const std::string& Ini, std::vector<TPayloadNode> Extra = {})
    {
        TPayloadBuilder B;
        B.Root = {TPayloadNode::File("Setup.ini", Ini), TPayloadNode::File("Setup.lic", "Licence"),
                  TPayloadNode::Folder("Main", {TPayloadNode::File("Readme.txt", "readme"),
                                                TPayloadNode::Folder("Presets", {TPayloadNode::File("Warm.fxp", "warm")})}),
                  TPayloadNode::Folder("VstX", {TPayloadNode::File("Echo.dll", "plugin"),
                                                TPayloadNode::File("Echo.txt", "notes")}),
                  TPayloadNode::Folder("Digi", {TPayloadNode::File("Echo.dpm", "rtas")})};
        for (TPayloadNode& N : Extra)
            B.Root.push_back(std::move(N));
        const std::vector<uint8_t> Bytes = B.Build();
        TFileStream F(ExeFolder() + "Setup.dat", FileMode::Create);
        F.WriteBuffer(Bytes.data(), Bytes.size());
    }

    // Keeps the plug-in folders below Dest, so that a run stays inside the scratch area. It
    // overwrites these answers, so a case that wants a different one must set it afterwards.
    void Prepare(TTestInstaller& M)
    {
        M.Answers().SetProgramFolder(Dest);
        M.Answers().VstPluginFolder = Dest + "Vst";
        M.Answers().Vst3PluginFolder = Dest + "Vst3";
        M.Answers().DigiPluginFolder = Dest + "Digi";
        // 3 asks for both the Start menu and the desktop links, 0 for neither. The value selects
        // places, not lines of the section: with five [Shortcuts] lines, 3 still yields the
        // fourth.
        M.Answers().SelectedShortcuts = 3;
        M.Answers().OwnerName = "Ann Example";
    }

    // The run fails on a file it cannot create and undoes all it wrote.
    void ExpectUndoneAfterCreateError(TTestInstaller& M)
    {
        // The exception that arrives is the one thrown after undoing; the original error survives
        // as the class name in CauseClass. An empty NotRestored means that the undo itself met no
        // failure. Any other exception type leaves this function and fails the case.
        TRecorder Progress;
        try {
            RunInstall(M, Progress, Log, nullptr);
            FAIL() << "installed";
        } catch (const EInstallUndone& E) {
            EXPECT_EQ(E.CauseClass, "EFCreateError");
            EXPECT_EQ(E.Code, ecInstallFailed);
            EXPECT_EQ(E.NotRestored, TLogLines{});
        }
    }

    // Ends with a backslash, so names are appended directly; the Location value in the registry is
    // expected in the same form.
    std::string Dest;
    TInstallLog Log;  // what RunInstall wrote
};

TEST_F(InstallRunTest, InstallsFilesSettingsLinksAndTheUninstaller)
{
    // The product is put over a folder that already holds a file and has a link to it, so one run
    // shows keeping, replacing and creating side by side.
    Pack(ProductIni);
    // An older link to the same target under another name is replaced.
    CreateDirectoryA(Dest.c_str(), nullptr);
    CreateShellLink(GetSpecialFolder(sfPrograms) + "\\Old name.lnk", Dest + "Readme.txt");
    // NoOverwrite keeps the user's file and logs only new ones.
    WriteFileBytes(Dest + "Readme.txt", "the user's own");

    TTestInstaller M;
    Prepare(M);
    TRecorder Progress;
    // The bar spreads 47 bytes over the range 25 to 75, rounded down. After Readme.txt, 6 bytes,
    // it stands at 25 + 50 * 6 / 47 = 31; after Warm.fxp, 10 bytes in all, at 35; after the first
    // Echo.dll, 16 bytes, at 42. The last file brings it to 75, and the end of the step reports 75
    // again.
    RunInstall(M, Progress, Log, nullptr);

    // Within the copy step the bar moves with the bytes of each file, the
    // file kept by NoOverwrite included.
    EXPECT_EQ(Progress.Events, (std::vector<std::string>{"0", "Preparing installation...", "25",
                                                         "Copying files...", "31", "35", "42", "47", "53", "59",
                                                         "65", "70", "75", "75", "Creating settings...", "100"}));
    // The sum is 47. Readme.txt counts with its 6 bytes although NoOverwrite keeps the user's
    // copy, so the plan does not depend on what is already on the disk.
    EXPECT_EQ(M.PlanInstall().RequiredSpace, 6 + 4 + 3 * (6 + 5) + 4);  // Main, VstX three times, Digi
    EXPECT_EQ(ReadFileText(Dest + "Readme.txt"), "the user's own");
    EXPECT_EQ(ReadFileText(Dest + "Presets\\Warm.fxp"), "warm");
    EXPECT_EQ(ReadFileText(Dest + "Vst\\Echo.dll"), "plugin");
    // In the two VST3 destinations the .dll gets the extension .vst3, while Echo.txt keeps its
    // name.
    EXPECT_EQ(ReadFileText(Dest + "Vst3\\Echo.vst3"), "plugin");
    EXPECT_EQ(ReadFileText(Dest + "Vst3\\Echo.txt"), "notes");
    // $Vst3ProgramFolder expands to the program folder itself here, so the renamed plug-in lies
    // directly in Dest and must not appear there under its .dll name as well.
    EXPECT_EQ(ReadFileText(Dest + "Echo.vst3"), "plugin");
    EXPECT_FALSE(PathExists(Dest + "Echo.dll"));
    EXPECT_EQ(ReadFileText(Dest + "Digi\\Echo.dpm"), "rtas");

    const std::string Key = "Software\\Brindle Test\\Echo\\2.0";
    using V = std::pair<DWORD, std::string>;
    // RegValue gives the type along with the data, so a number stored as text would not pass.
    // Numbers come back as decimal text, and type 0 stands for a missing value.
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Key, "Location"), V(REG_SZ, Dest));
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Key, "VersionString"), V(REG_SZ, "2.01"));
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Key, "PurchaseUrl"), V(REG_SZ, ""));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key + "\\Options", "Answer"), V(REG_DWORD, "42"));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key + "\\Options", "Hex"), V(REG_DWORD, "42"));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key + "\\Options", "Hash"), V(REG_SZ, "#"));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key + "\\Options", "Word"), V(REG_SZ, "#abc"));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key, "Help"), V(REG_SZ, Dest + "Help.chm"));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key, "Owner"), V(REG_SZ, "Ann Example"));
    // A [Folders] entry without [FoldersRegistry]: the version key's default value.
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key, ""), V(REG_SZ, Dest + "Presets\\"));

    const std::string StartLink = GetSpecialFolder(sfPrograms) + "\\Brindle Echo Readme.lnk";
    const std::string DesktopLink = GetSpecialFolder(sfDesktop) + "\\Readme.lnk";
    EXPECT_EQ(GetShellLinkTarget(StartLink), Dest + "Readme.txt");
    EXPECT_EQ(GetShellLinkTarget(DesktopLink), Dest + "Readme.txt");
    // The older link pointed to the same Readme.txt, so the new Start menu link takes its place
    // instead of standing beside it.
    EXPECT_FALSE(PathExists(GetSpecialFolder(sfPrograms) + "\\Old name.lnk"));

    EXPECT_TRUE(PathExists(Dest + "Uninst.exe"));
    const std::string Uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01";
    // The path is stored in quotes, so that a folder name with spaces is not split when Windows
    // runs the command.
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Uninstall, "UninstallString"), V(REG_SZ, "\"" + Dest + "Uninst.exe\""));
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Uninstall, "DisplayName"), V(REG_SZ, "Brindle Echo 2.01"));

    // The first letter tells the kind of entry: E a folder that was already there, D a folder the
    // run created, F a file or link, U a key of the current user, M a key of the local machine.
    // Dest is logged as E because the case created it beforehand. The order matters, since the
    // uninstaller replays the lines from last to first. The kept Readme.txt has no line, so
    // uninstalling leaves it alone.
    const TLogLines Expected = {
        // Main: Readme.txt is kept; the Presets subfolder finds its parent again.
        "E" + Dest, "E" + Dest, "D" + Dest + "Presets\\", "F" + Dest + "Presets\\Warm.fxp",
        "E" + Dest, "D" + Dest + "Vst\\", "F" + Dest + "Vst\\Echo.dll", "F" + Dest + "Vst\\Echo.txt",
        "E" + Dest, "D" + Dest + "Vst3\\", "F" + Dest + "Vst3\\Echo.vst3", "F" + Dest + "Vst3\\Echo.txt",
        "E" + Dest, "F" + Dest + "Echo.vst3", "F" + Dest + "Echo.txt",
        "E" + Dest, "D" + Dest + "Digi\\", "F" + Dest + "Digi\\Echo.dpm",
        "U\\Software\\Brindle Test\\Echo\\2.0", "M\\Software\\Brindle Test\\Echo\\2.0",
        "F" + StartLink, "F" + DesktopLink,
        "M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01",
    };
    EXPECT_EQ(Log.Lines(), Expected);
}

TEST_F(InstallRunTest, SwitchedOffPluginTypeIsNeitherExtractedNorLogged)
{
    Pack(ProductIni);
    TTestInstaller M;
    Prepare(M);
    // Must follow Prepare and precede RunInstall; the VST folder stays set, so it is this switch
    // alone that leaves the component out.
    M.Answers().VstPluginInstall = false;
    M.Answers().SelectedShortcuts = 0;
    TRecorder Progress;
    RunInstall(M, Progress, Log, nullptr);
    EXPECT_FALSE(PathExists(Dest + "Vst"));
    EXPECT_TRUE(PathExists(Dest + "Vst3\\Echo.vst3"));
    // The closing backslash in the search text keeps Vst3 lines from matching, as those are
    // expected in the log.
    for (const std::string& Line : Log.Lines())
        EXPECT_EQ(Line.find("\\Vst\\"), std::string::npos) << Line;
    EXPECT_FALSE(PathExists(GetSpecialFolder(sfPrograms) + "\\Brindle Echo Readme.lnk"));
}

// The run demands 1048576 bytes beyond the files themselves. With 47 bytes of files, 1048622 free
// bytes are refused and 1048623 are enough.
TEST_F(InstallRunTest, SpaceCheckAtTheBoundary)
{
    Pack(ProductIni);
    {
        TTestInstaller M;
        Prepare(M);
        // The cast makes the whole sum 64 bits wide, like the value that the free-space query
        // returns.
        M.FreeBytes = uint64_t(M.PlanInstall().RequiredSpace) + 1048576 - 1;
        TRecorder Progress;
        try {
            // The error arrives as ENotEnoughSpace itself, not wrapped in EInstallUndone as a
            // failure during copying is.
            RunInstall(M, Progress, Log, nullptr);
            FAIL() << "installed";
        } catch (const ENotEnoughSpace&) {
        }
        EXPECT_FALSE(PathExists(Dest));
        // Two events mean that the run stopped within its first step: the 0 and the text about
        // preparing. Together with the missing Dest this shows that the check comes before the
        // first write.
        EXPECT_EQ(Progress.Events.size(), 2u);
    }
    TTestInstaller M;
    Prepare(M);
    M.FreeBytes = uint64_t(M.PlanInstall().RequiredSpace) + 1048576;
    TRecorder Progress;
    RunInstall(M, Progress, Log, nullptr);
    EXPECT_TRUE(PathExists(Dest + "Uninst.exe"));
}

// Every file below Folder with its content, "name=content", folders as "name\\".
std::vector<std::string> Tree(const std::string& Folder)
{
    // Folders get an entry of their own, so an empty folder left behind also shows up as a
    // difference. A folder Vst with one file gives "Vst\" and "Vst\Echo.dll=plugin".
    std::vector<std::string> Items;
    WIN32_FIND_DATAA Found;
    const HANDLE Find = FindFirstFileA((Folder + "*").c_str(), &Found);
    // A folder that does not exist gives the same empty list as an empty one.
    if (Find == INVALID_HANDLE_VALUE)
        return Items;
    do {
        const std::string Name = Found.cFileName;
        // These two entries name the folder itself and its parent; following them would make the
        // recursion endless.
        if (Name == "." || Name == "..")
            continue;
        if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Items.push_back(Name + "\\");
            for (const std::string& Inner : Tree(Folder + Name + "\\"))
                Items.push_back(Name + "\\" + Inner);
        } else {
            Items.push_back(Name + "=" + ReadFileText(Folder + Name));
        }
    } while (FindNextFileA(Find, &Found));
    FindClose(Find);
    // The order in which Windows returns entries depends on the file system, so two listings can
    // be compared only after sorting.
    std::sort(Items.begin(), Items.end());
    return Items;
}

TEST_F(InstallRunTest, FailureWhileCopyingUndoesWhatTheRunWrote)
{
    Pack(ProductIni);
    TTestInstaller M;
    Prepare(M);
    // Main and the VST folder come earlier in [Components], so files have already been written
    // when this destination fails and there is something to undo.
    M.Answers().Vst3PluginFolder = Dest + "Blocked\\Vst3";
    CreateDirectoryA(Dest.c_str(), nullptr);
    // A file named Blocked makes it impossible to create the folder Blocked\Vst3. Being older than
    // the run, it must also survive the undo.
    WriteFileBytes(Dest + "Blocked", "a file where a folder should be");
    ExpectUndoneAfterCreateError(M);
    EXPECT_EQ(Tree(Dest), (std::vector<std::string>{"Blocked=a file where a folder should be"}));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Brindle Test"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Brindle Test"));
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01",
                       "DisplayName").first, 0u);
}

// The last step that can fail is the uninstaller: all before it is undone,
// an upgrade's replaced files byte for byte, its values and links too.
TEST_F(InstallRunTest, FailureAtTheUninstallerRestoresTheEarlierInstallation)
{
    Pack(ProductIni);
    CreateDirectoryA(Dest.c_str(), nullptr);
    CreateDirectoryA((Dest + "Vst").c_str(), nullptr);
    // The run overwrites this file before it reaches the uninstaller, so the undo has to bring
    // back the old content and not just delete the new file.
    WriteFileBytes(Dest + "Vst\\Echo.dll", "the earlier release's");
    WriteFileBytes(Dest + "Uninst.exe", "the earlier uninstaller");
    // A link to the same target is one that the installation removes, so finding it afterwards
    // proves that links are restored too.
    const std::string Link = GetSpecialFolder(sfPrograms) + "\\Old name.lnk";
    CreateShellLink(Link, Dest + "Readme.txt");
    const std::string Key = "Software\\Brindle Test\\Echo\\2.0";
    SetRegString(HKEY_LOCAL_MACHINE, Key, "Location", "the earlier folder");
    // A value that the installation does not write. It would be lost if the undo dropped the whole
    // key instead of putting back single values.
    SetRegString(HKEY_LOCAL_MACHINE, Key, "Kept", "not the installation's");
    // Taken before the file is locked, because Tree reads the content of each file and could not
    // open Uninst.exe afterwards.
    const std::vector<std::string> Before = Tree(Dest);
    // Share mode 0 keeps others from opening the file while the handle is open, so the run cannot
    // replace the uninstaller.
    const HANDLE Held = CreateFileA((Dest + "Uninst.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Held, INVALID_HANDLE_VALUE);

    TTestInstaller M;
    Prepare(M);
    ExpectUndoneAfterCreateError(M);
    // Must come before the next call of Tree, which has to read Uninst.exe.
    CloseHandle(Held);
    EXPECT_EQ(Tree(Dest), Before);
    using V = std::pair<DWORD, std::string>;
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Key, "Location"), V(REG_SZ, "the earlier folder"));
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Key, "Kept"), V(REG_SZ, "not the installation's"));
    // Location existed and gets its old text back; VersionString was new, so undoing it means
    // removing it, which type 0 shows.
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Key, "VersionString").first, 0u);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Brindle Test"));
    EXPECT_EQ(GetShellLinkTarget(Link), Dest + "Readme.txt");
    for (TSpecialFolder F : {sfPrograms, sfDesktop})
        for (const char* Name : {"\\Brindle Echo Readme.lnk", "\\Readme.lnk"})
            EXPECT_FALSE(PathExists(GetSpecialFolder(F) + Name)) << Name;
}

TEST_F(InstallRunTest, LibraryCallsComeAfterTheComponents)
{
    const std::string Dll = ReadFileText(ExeFolder() + "call_library.dll");
    // Stops at once if the helper DLL is not beside the test program; otherwise the missing file
    // would show up later as a puzzling failure of the call.
    ASSERT_FALSE(Dll.empty());
    // The key is the function to call and the value is the DLL. The last line names a DLL that the
    // payload does not contain; the run is still expected to reach 100.
    Pack("[Setup]\r\nProductName=Brindle Echo\r\nRegistryRoot=Software\\Brindle Test\\Echo\r\n"
         "DefaultFolder=Echo\r\n[Components]\r\nLib=$ProgramFolder\r\n"
         "[CallLibraries]\r\nInitialize=$ProgramFolder\\call_library.dll\r\n"
         "Missing=$ProgramFolder\\call_library.dll\r\nInitialize=$ProgramFolder\\none.dll\r\n",
         {TPayloadNode::Folder("Lib", {TPayloadNode::File("call_library.dll", Dll)})});
    TTestInstaller M;
    Prepare(M);
    TRecorder Progress;
    RunInstall(M, Progress, Log, nullptr);
    // How the bar moves within the copy step depends on how the DLL inflates.
    std::vector<std::string>& Events = Progress.Events;
    // Drops the positions 26 to 49. The comparison is between strings, which for two digits agrees
    // with the numbers; "100" sorts before "25" and so stays in the list. With a library step the
    // copy step ends at 50 instead of 75.
    Events.erase(std::remove_if(Events.begin(), Events.end(),
                                [](const std::string& E) { return E > "25" && E < "50" && E.size() == 2; }),
                 Events.end());
    EXPECT_EQ(Events, (std::vector<std::string>{"0", "Preparing installation...", "25", "Copying files...", "50",
                                                "50", "Initializing components...", "75",
                                                "Creating settings...", "100"}));
    // The DLL is called from the folder it was just copied to, so this file can exist only if the
    // copying was finished first.
    EXPECT_EQ(ReadFileText(Dest + "called.txt"), "called\r\n");
}

TEST_F(InstallRunTest, BundlePassesStampEachItemsFiles)
{
    // Lines with $BundleItem are carried out once for each selected item, with its name put in.
    // BundleInfo.ini lists the items with their versions.
    Pack("[Setup]\r\nProductName=Brindle Bundle\r\nRegistryRoot=Software\\Brindle Test\\Echo\r\n"
         "DefaultFolder=Bundle\r\nIsBundle=1\r\nBundleRegistryRoot=Software\\Brindle Test\r\n"
         "[Components]\r\n$BundleItem=$ProgramFolder\\$BundleItem\r\n"
         "[RegistrySettings]\r\n$BundleItem\\Path=$ProgramFolder\\$BundleItem\r\n",
         {TPayloadNode::File("BundleInfo.ini", "A=1.10\r\nB=2.01\r\nC=3.00\r\n"),
          TPayloadNode::Folder("A", {TPayloadNode::File("a.txt", "a")}),
          TPayloadNode::Folder("B", {TPayloadNode::File("b.txt", "b")}),
          TPayloadNode::Folder("C", {TPayloadNode::File("c.txt", "c")})});
    TTestInstaller M;
    Prepare(M);
    // Item 1 is B. A and C have one byte each, so the bar goes from 25 to 50 and then to 75; B
    // must not count towards the total.
    M.Answers().SelectedItems[1] = false;
    TRecorder Progress;
    RunInstall(M, Progress, Log, nullptr);
    EXPECT_EQ(Progress.Events, (std::vector<std::string>{"0", "Preparing installation...", "25",
                                                         "Copying files...", "50", "75", "75",
                                                         "Creating settings...", "100"}));
    // The files carry the date of their own bundle item rather than the time of the installation.
    EXPECT_EQ(FileDosTime(Dest + "A\\a.txt"), M.BundleItem(0).FileDate);
    EXPECT_EQ(FileDosTime(Dest + "C\\c.txt"), M.BundleItem(2).FileDate);
    EXPECT_FALSE(PathExists(Dest + "B"));
    // The version key keeps only the number before the point: A has version 1.10 and is stored
    // under 1.0, C with 3.00 under 3.0.
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, "Software\\Brindle Test\\A\\1.0", "Path").second, Dest + "A");
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, "Software\\Brindle Test\\C\\3.0", "Path").second, Dest + "C");
}

// Shortcut lines: one whose target expands to empty or to no full path is
// passed over, and with it the search for older links to that target, which
// used to take every link whose target cannot be read; a caption becomes a
// valid file name; a link that cannot be saved is not logged.
TEST_F(InstallRunTest, ShortcutsTouchOnlyTheirOwnLinks)
{
    // [Shortcuts] is the last section of ProductIni, so cutting there and appending replaces it
    // and leaves the rest as it was.
    Pack(ProductIni.substr(0, ProductIni.find("[Shortcuts]")) +
         "[Shortcuts]\r\nStartMenu=$VstPluginFolder\\Echo.dll,Switched Off\r\nStartMenu=,Empty Target\r\n"
         "StartMenu=Readme.txt,Relative\r\nStartMenu=$ProgramFolder\\Readme.txt,$ProductName: Notes/Tips?\r\n"
         "Desktop=$ProgramFolder\\Readme.txt,Blocked\r\n");
    const std::string Programs = GetSpecialFolder(sfPrograms) + "\\", Desktop = GetSpecialFolder(sfDesktop) + "\\";
    // A link whose target cannot be read, as a store app's.
    WriteFileBytes(Programs + "Foreign.lnk", "no shell link");
    // A folder that has the link's name keeps the link from being saved. The run must carry on and
    // must not log it.
    CreateDirectoryA((Desktop + "Blocked.lnk").c_str(), nullptr);
    TTestInstaller M;
    Prepare(M);
    // With the plug-in type switched off, $VstPluginFolder\Echo.dll gives an empty target, which
    // is what the first line is meant to test.
    M.Answers().VstPluginInstall = false;
    TRecorder Progress;
    RunInstall(M, Progress, Log, nullptr);

    // The colon, the slash and the question mark each become an underscore, so "Brindle Echo:
    // Notes/Tips?" is one file and the slash opens no subfolder.
    const std::string Link = Programs + "Brindle Echo_ Notes_Tips_.lnk";
    EXPECT_EQ(GetShellLinkTarget(Link), Dest + "Readme.txt");
    EXPECT_TRUE(PathExists(Programs + "Foreign.lnk"));
    // ".lnk" would come from an empty name. "Brindle Echo" could appear if the colon reached the
    // file system, where NTFS takes what follows it as the name of a stream.
    for (const char* Name : {"Switched Off.lnk", "Empty Target.lnk", "Relative.lnk", ".lnk", "Brindle Echo"}) {
        EXPECT_FALSE(PathExists(Programs + Name)) << Name;
        // Removes a link that should not be there, so that one failure does not carry over into
        // the next run.
        DeleteFileA((Programs + Name).c_str());
    }
    TLogLines Links;
    for (const std::string& Line : Log.Lines())
        if (Line.find(".lnk") != std::string::npos)
            Links.push_back(Line);
    EXPECT_EQ(Links, TLogLines{"F" + Link});
    // Clean does not know these names, so the case removes them itself; Blocked.lnk is a folder
    // and needs RemoveDirectoryA.
    DeleteFileA(Link.c_str());
    DeleteFileA((Programs + "Foreign.lnk").c_str());
    RemoveDirectoryA((Desktop + "Blocked.lnk").c_str());
}

// A destination that is no full path would land relative to the folder
// Setup runs in, and the uninstaller would pass over its log lines.
TEST_F(InstallRunTest, DestinationsThatAreNoFullPathArePassedOver)
{
    // Digi takes its destination from the [Folders] entry Presets, which is relative here.
    // Together with the VST folder set below, this covers a relative path from the ini and one
    // from the answers.
    Pack("[Setup]\r\nProductName=Brindle Echo\r\nRegistryRoot=Software\\Brindle Test\\Echo\r\n"
         "DefaultFolder=Echo\r\n[Folders]\r\nPresets=Presets Relative\r\n"
         "[Components]\r\nMain=$ProgramFolder\r\nVstX=$VstPluginFolder\r\nDigi=%Presets\r\n");
    const std::string Cwd = ExeFolder() + "install-work\\cwd\\";
    ASSERT_TRUE(CreateDirectoryA(Cwd.c_str(), nullptr));
    char Before[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryA(MAX_PATH, Before));
    // A relative destination would now land in this empty folder, where it is easy to find. The
    // setting holds for the whole process, not just for this case.
    ASSERT_TRUE(SetCurrentDirectoryA(Cwd.c_str()));
    TTestInstaller M;
    Prepare(M);
    M.Answers().VstPluginFolder = "Vst Relative";  // as a VST folder from the registry may be
    TRecorder Progress;
    RunInstall(M, Progress, Log, nullptr);
    // Set back before the checks, because later cases depend on it and Windows does not remove a
    // folder that is still a process's current one.
    SetCurrentDirectoryA(Before);

    // Passing over the two bad destinations must not stop the component with a full path.
    EXPECT_EQ(ReadFileText(Dest + "Readme.txt"), "readme");
    for (const char* Name : {"Vst Relative", "Presets Relative"})
        EXPECT_FALSE(PathExists(Cwd + Name)) << Name;
    // U and M lines name registry keys; in the others the text after the first letter has to be a
    // full path.
    for (const std::string& Line : Log.Lines())
        EXPECT_TRUE(Line[0] == 'U' || Line[0] == 'M' || IsAbsolutePath(Line.substr(1))) << Line;
    // Nor is such a folder stored for the next installation.
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, "Software\\Brindle Test\\Echo\\2.0", "").first, 0u);
}

// Two products installed into one folder: the second gets an uninstaller of
// its own, and the first keeps its uninstaller and registration. Installing
// either again replaces only its own.
TEST_F(InstallRunTest, TwoProductsInOneFolderKeepTheirUninstallers)
{
    const std::string Reverb = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Reverb 2.01";
    const std::string Echo = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01";
    // Replacing Echo throughout the ini also changes the registry root and the links, so the two
    // products share nothing but Dest and the file names in the payload.
    auto InstallProduct = [this](const std::string& Name) {
        Pack(ReplaceAll(ProductIni, "Echo", Name));
        TTestInstaller M;
        Prepare(M);
        M.Answers().SelectedShortcuts = 0;
        TRecorder Progress;
        RunInstall(M, Progress, Log, nullptr);
    };
    // Reads the product name back from a finished uninstaller. The 32-bit number at byte 48 is the
    // position of the uninstall record, whose ExtraData holds the name.
    auto ProductOf = [](const std::string& Uninstaller) {
        TFileStream File(Uninstaller, FileMode::OpenRead);
        File.SetPosition(48);
        File.SetPosition(File.ReadInt32());
        const UninstallData::TRecord Record = UninstallData::Read(File);
        return std::string(Record.ExtraData.begin(), Record.ExtraData.end());
    };
    // Reverb comes first and gets Uninst.exe; Echo finds that taken and gets Uninst2.exe. An
    // Uninst3.exe would mean that a repeated installation did not recognise its own uninstaller.
    auto ExpectBoth = [&] {
        EXPECT_EQ(ProductOf(Dest + "Uninst.exe"), "Brindle Reverb");
        EXPECT_EQ(ProductOf(Dest + "Uninst2.exe"), "Brindle Echo");
        EXPECT_FALSE(PathExists(Dest + "Uninst3.exe"));
        EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Reverb, "UninstallString").second, "\"" + Dest + "Uninst.exe\"");
        EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, Echo, "UninstallString").second, "\"" + Dest + "Uninst2.exe\"");
    };
    InstallProduct("Reverb");
    InstallProduct("Echo");
    ExpectBoth();
    // Echo has to pass over Uninst.exe again and settle on its own Uninst2.exe, although both
    // names are now in use.
    InstallProduct("Echo");
    ExpectBoth();
    InstallProduct("Reverb");
    ExpectBoth();
}

}  // namespace

// The replay never deletes a key that no installation writes, as a damaged
// log line might name: outside Software, system keys, classes, another
// product's entry in the list of installed programs. Those still there
// count as not removed, and the notes name them.
TEST(UninstallReplay, KeysNoInstallationWritesStay)
{
    const std::string Other = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Test Other";
    SetRegString(HKEY_CURRENT_USER, "Software\\Policies\\Brindle Test Probe", "x", "y");
    SetRegString(HKEY_CURRENT_USER, "Brindle Test Top\\Sub", "x", "y");
    SetRegString(HKEY_CURRENT_USER, "Control Panel\\Brindle Test Prefs", "x", "y");
    SetRegString(HKEY_CLASSES_ROOT, "BrindleTestClass\\shell", "x", "y");
    SetRegString(HKEY_LOCAL_MACHINE, Other, "UninstallString", "\"C:\\Brindle Test\\Uninst.exe\"");
    SetRegString(HKEY_CURRENT_USER, "Software\\Brindle Test\\Echo\\2.0", "x", "y");
    TMemoryStream Data;
    // A record with an empty log is enough, since the case fills in Log by hand. The file has to
    // exist while TUninstaller is constructed and can go right after.
    UninstallData::Write(Data, TProgramVersion(), {}, "");
    WriteFileBytes(ExeFolder() + "Uninstall.dat", std::string(Data.Data().begin(), Data.Data().end()));
    TUninstaller Uninstaller;
    DeleteFileA((ExeFolder() + "Uninstall.dat").c_str());
    // C stands for the classes root. The key may follow the letter with or without a backslash, as
    // the two spellings show. BrindleTestGone does not exist, so it yields no note; the last line
    // is a proper key, which shows that refused lines do not stop the replay.
    Uninstaller.Log = {"U\\Software\\Policies", "U\\Brindle Test Top", "U\\Software\\Wow6432Node\\",
                       "UControl Panel\\Brindle Test Prefs", "CBrindleTestClass\\shell", "CBrindleTestGone",
                       "M\\" + Other, "U\\Software\\Brindle Test\\Echo\\2.0"};
    // Whether this key exists depends on the machine, so it is looked up before the replay and
    // decides below whether a note is expected.
    const bool RedirectedKeyExists = RegKeyExists(HKEY_CURRENT_USER, "Software\\Wow6432Node");
    // The result is false although the product's own key is removed, because refused keys that
    // still exist count as left over.
    EXPECT_FALSE(Uninstaller.Uninstall());
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Policies\\Brindle Test Probe"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Brindle Test Top\\Sub"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Control Panel\\Brindle Test Prefs"));
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "BrindleTestClass\\shell"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, Other));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Brindle Test\\Echo\\2.0"));
    const std::string Refused = "Passed over: Key ";
    // The notes follow the replay, which starts at the last log line; that is why the removed key
    // comes first and Policies last. The note for Wow6432Node has to be added between its
    // neighbours for the same reason.
    TLogLines Notes = {"Removed: Key HKEY_CURRENT_USER\\Software\\Brindle Test\\Echo\\2.0",
                       Refused + "HKEY_LOCAL_MACHINE\\" + Other, Refused + "HKEY_CLASSES_ROOT\\BrindleTestClass\\shell",
                       Refused + "HKEY_CURRENT_USER\\Control Panel\\Brindle Test Prefs"};
    if (RedirectedKeyExists)
        Notes.push_back(Refused + "HKEY_CURRENT_USER\\Software\\Wow6432Node\\");
    Notes.push_back(Refused + "HKEY_CURRENT_USER\\Brindle Test Top");
    Notes.push_back(Refused + "HKEY_CURRENT_USER\\Software\\Policies");
    EXPECT_EQ(Uninstaller.Notes, Notes);
    // Deletes just the probe key; Software\Policies itself belongs to the system.
    DeleteRegTree(HKEY_CURRENT_USER, "Software\\Policies\\Brindle Test Probe");
    DeleteRegTree(HKEY_CURRENT_USER, "Brindle Test Top");
    DeleteRegTree(HKEY_CURRENT_USER, "Control Panel\\Brindle Test Prefs");
    DeleteRegTree(HKEY_CLASSES_ROOT, "BrindleTestClass");
    DeleteRegTree(HKEY_LOCAL_MACHINE, Other);
    DeleteRegTree(HKEY_CURRENT_USER, "Software\\Brindle Test");
}

// The replay of log lines that name no full path: taken relative to the
// folder that the uninstaller runs in, a 'T' line without a path would empty
// it. They touch nothing, and count as items not removed.
TEST(UninstallReplay, LinesWithoutAFullPathTouchNothing)
{
    const std::string Work = FreshTestFolder();
    // The working folder is one level below Work, so the full-path file and the relative names
    // refer to the same place without touching anything outside the test folder.
    const std::string Cwd = Work + "cwd\\";
    ASSERT_TRUE(CreateDirectoryA(Cwd.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((Cwd + "Sub").c_str(), nullptr));
    TMemoryStream Data;
    UninstallData::Write(Data, TProgramVersion(), {}, "");
    WriteFileBytes(ExeFolder() + "Uninstall.dat", std::string(Data.Data().begin(), Data.Data().end()));
    TUninstaller Uninstaller;
    DeleteFileA((ExeFolder() + "Uninstall.dat").c_str());

    char Before[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryA(MAX_PATH, Before));
    ASSERT_TRUE(SetCurrentDirectoryA(Cwd.c_str()));
    // T removes a whole folder tree; with no path or with a dot it would mean the working folder
    // itself. The E line succeeds because a folder that was there before the installation is not
    // an item to remove.
    const struct {
        std::string Line;
        bool Succeeds;
    } Cases[] = {
        {"T", false},           {"T.", false},           {"TSub", false},    {"Tcwd", false},
        {"Fvictim.txt", false}, {"FSub\\victim.txt", false}, {"DSub\\", false}, {"ESub\\", true},
    };
    for (const auto& C : Cases) {
        // Both files are written anew for each line, so a deletion by one line cannot be blamed on
        // the next.
        WriteFileBytes(Cwd + "victim.txt", "x");
        WriteFileBytes(Cwd + "Sub\\victim.txt", "x");
        Uninstaller.Log = {C.Line};
        EXPECT_EQ(Uninstaller.Uninstall(), C.Succeeds) << C.Line;
        EXPECT_TRUE(PathExists(Cwd + "victim.txt")) << C.Line;
        EXPECT_TRUE(PathExists(Cwd + "Sub\\victim.txt")) << C.Line;
    }
    // The same file by its full path goes.
    Uninstaller.Log = {"F" + Cwd + "victim.txt"};
    // The counterpart to the table: with a full path the same file is deleted, so the refusals
    // above come from the form of the path and not from the file.
    EXPECT_TRUE(Uninstaller.Uninstall());
    EXPECT_FALSE(PathExists(Cwd + "victim.txt"));
    // The working folder lies inside Work, so it has to be left before the tree can be removed.
    SetCurrentDirectoryA(Before);
    RemoveTree(Work);
}
