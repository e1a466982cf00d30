// Shell folders, file icons and shell links against Wine's real shell and
// registry. Links are left in ExeFolder()\links\ for an independent reader
// (shell_links_check.sh).
#include "WinTestFiles.h"
#include "common/PathUtils.h"
#include "common/ProgramFile.h"
#include "common/ShellUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Parent key of the two folder values that the fallback tests rewrite. Its backslashes are doubled
// only for the C++ literal.
const char* const CurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

// An unset variable reads as an empty string, because building a std::string from the null that
// getenv returns is undefined. A caller that needs the variable has to check for empty.
std::string Env(const char* Name)
{
    const char* V = std::getenv(Name);
    return V ? V : "";
}

TEST(ShellFolders, EveryFolderIsTheShellsFolder)
{
    const std::string Profile = Env("USERPROFILE");
    const std::string Roaming = Env("APPDATA");
    // Both texts are prefixes of expected paths. With an empty profile the table would expect
    // "\Desktop", so the test stops here instead of reporting misleading mismatches.
    ASSERT_FALSE(Profile.empty());
    ASSERT_FALSE(Roaming.empty());
    const struct {
        TSpecialFolder Folder;
        std::string Path;
    } Cases[] = {
        {sfDesktop, Profile + "\\Desktop"},
        {sfMyDocuments, Profile + "\\Documents"},
        {sfPrograms, Roaming + "\\Microsoft\\Windows\\Start Menu\\Programs"},
        {sfAppData, Roaming},
        {sfProgramFiles, Env("ProgramFiles")},
        {sfCommonFiles, Env("CommonProgramFiles")},
    };
    // The shell's text is passed on as it is; Wine ends Documents with a
    // backslash.
    for (const auto& C : Cases) {
        // RemoveBackslash evens out the trailing backslash, so one table serves folders reported
        // with and without it.
        const std::string Path = RemoveBackslash(GetSpecialFolder(C.Folder));
        EXPECT_TRUE(SameTextAscii(Path, C.Path))
            << C.Folder << ": " << Path << " instead of " << C.Path;
    }
    // The named getters are held to the exact text of the environment; only the documents folder
    // has its trailing backslash removed first.
    EXPECT_EQ(GetProgramFilesFolder(), Env("ProgramFiles"));
    EXPECT_EQ(GetCommonFilesFolder(), Env("CommonProgramFiles"));
    EXPECT_EQ(RemoveBackslash(GetMyDocumentsFolder()), Profile + "\\Documents");
    EXPECT_EQ(GetAppDataFolder(), Roaming);
}

// The shell fails for every folder, or for the application data only.
std::string NoShell(TSpecialFolder)
{
    return std::string();
}
// Filled by SetUp with the lookup that NoShell replaces. NoAppData calls through it, so NoAppData
// may be installed only after SetUp has run.
TShellFolderLookup RealShell;
std::string NoAppData(TSpecialFolder Folder)
{
    return Folder == sfAppData ? std::string() : RealShell(Folder);
}

// Runs each test with a shell lookup that finds nothing. The restorers are members, so they are
// constructed before SetUp and destroyed after TearDown, which brackets everything a test body
// writes to the two registry values.
class ShellFailing : public ::testing::Test {
protected:
    void SetUp() override { RealShell = SetShellFolderLookup(NoShell); }
    void TearDown() override { SetShellFolderLookup(nullptr); }

    TRegValueRestorer ProgramFilesDir{HKEY_LOCAL_MACHINE, CurrentVersion, "ProgramFilesDir"};
    TRegValueRestorer CommonFilesDir{HKEY_LOCAL_MACHINE, CurrentVersion, "CommonFilesDir"};
};

// Walks the fallback chain from registry value to built-in default. Application data falls back to
// the Program Files folder, so the third row expects D:\Apps for it too. My Documents has a fixed
// default whatever the registry holds, and the desktop has none and stays empty.
TEST_F(ShellFailing, FoldersFallBackToTheRegistryThenToDefaults)
{
    const struct {
        std::optional<std::string> Value;
        std::string ProgramFiles, CommonFiles;
    } Cases[] = {
        {std::nullopt, "C:\\Program Files", "C:\\Program Files\\Common Files"},
        {std::string(), "C:\\Program Files", "C:\\Program Files\\Common Files"},
        {std::string("D:\\Apps"), "D:\\Apps", "D:\\Apps"},
    };
    for (const auto& C : Cases) {
        SetRegString(HKEY_LOCAL_MACHINE, CurrentVersion, "ProgramFilesDir", C.Value);
        // Both values get the same text, so the third row expects D:\Apps for the common files as
        // well, not D:\Apps\Common Files: that folder comes from its own value and is not built
        // from Program Files.
        SetRegString(HKEY_LOCAL_MACHINE, CurrentVersion, "CommonFilesDir", C.Value);
        const std::string Shown = C.Value ? "\"" + *C.Value + "\"" : "missing";
        EXPECT_EQ(GetProgramFilesFolder(), C.ProgramFiles) << Shown;
        EXPECT_EQ(GetCommonFilesFolder(), C.CommonFiles) << Shown;
        EXPECT_EQ(GetAppDataFolder(), C.ProgramFiles) << Shown;
        EXPECT_EQ(GetMyDocumentsFolder(), "C:\\My Documents") << Shown;
        EXPECT_EQ(GetSpecialFolder(sfDesktop), "") << Shown;
    }
    // A value of another type counts as missing.
    HKEY H;
    // A fatal check, because H is uninitialized if the key does not open and the calls below would
    // use it.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, CurrentVersion, 0, KEY_SET_VALUE, &H), ERROR_SUCCESS);
    const DWORD Number = 1;
    // The last row left the string D:\Apps here. This write replaces type and data together, so
    // getting the default back shows that the number is not taken for a path.
    RegSetValueExA(H, "ProgramFilesDir", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Number),
                   sizeof Number);
    RegCloseKey(H);
    EXPECT_EQ(GetProgramFilesFolder(), "C:\\Program Files");

    // The shell still knows Program Files when only application data fails.
    SetShellFolderLookup(NoAppData);
    // ProgramFilesDir still holds the number, yet the real folder is expected: the fallback for
    // application data asks the shell for Program Files before it turns to the registry.
    EXPECT_EQ(GetAppDataFolder(), Env("ProgramFiles"));
}

// Cleans up before each test as well as after it, so keys left by an interrupted run cannot change
// a result.
class FileIcon : public ::testing::Test {
protected:
    void SetUp() override { TearDown(); }
    void TearDown() override
    {
        DeleteRegTree(HKEY_CLASSES_ROOT, ".pitest");
        DeleteRegTree(HKEY_CLASSES_ROOT, ".pinoicon");
        DeleteRegTree(HKEY_CLASSES_ROOT, "PluginInstallerTests.Document");
        DeleteRegTree(HKEY_CLASSES_ROOT, "PluginInstallerTests.NoIcon");
    }
    // Builds the two-step registration: the default value of the extension's key names the type,
    // and the default value of the type's DefaultIcon key names the icon. With nullopt the type is
    // registered but has no icon key.
    static void RegisterType(const std::string& Ext, const std::string& Type,
                             const std::optional<std::string>& DefaultIcon)
    {
        SetRegString(HKEY_CLASSES_ROOT, Ext, "", Type);
        if (DefaultIcon)
            SetRegString(HKEY_CLASSES_ROOT, Type + "\\DefaultIcon", "", *DefaultIcon);
    }
};

// A DefaultIcon text is split at a comma only when a whole 32-bit number follows.
// "C:\I.dll,-2147483648" just fits, while 2147483648 is one too large, so the entire text stays
// the file name with index 0. The same happens to a lone "-" and to "C:\Odd,Name.dll". Blanks
// around the file and the number are dropped. An empty icon text gives an empty file, unlike a
// missing one, which gives the document itself.
TEST_F(FileIcon, OwnIconsRegisteredTypesAndUnknownExtensions)
{
    RegisterType(".pinoicon", "PluginInstallerTests.NoIcon", std::nullopt);
    const struct {
        std::optional<std::string> DefaultIcon;  // for .pitest; nullopt: not registered
        std::string FileName, IconFile;
        int32_t IconIndex;
    } Cases[] = {
        {std::nullopt, "C:\\Tools\\Echo.EXE", "C:\\Tools\\Echo.EXE", 0},
        {std::nullopt, "C:\\Tools\\Echo.Ico", "C:\\Tools\\Echo.Ico", 0},
        {std::nullopt, "C:\\Docs\\Readme.pitest", "C:\\Docs\\Readme.pitest", 0},
        {std::nullopt, "C:\\Docs\\Readme.pinoicon", "C:\\Docs\\Readme.pinoicon", 0},
        {std::nullopt, "C:\\Docs\\NoExtension", "C:\\Docs\\NoExtension", 0},
        {std::string("C:\\Plugins\\Icons.dll,-152"), "C:\\Docs\\Readme.PITEST",
         "C:\\Plugins\\Icons.dll", -152},
        {std::string("  C:\\Plugins\\Icons.dll, 7  "), "Readme.pitest", "C:\\Plugins\\Icons.dll", 7},
        {std::string("C:\\I.dll,+3"), "Readme.pitest", "C:\\I.dll", 3},
        {std::string("C:\\I.dll,-2147483648"), "Readme.pitest", "C:\\I.dll", INT32_MIN},
        {std::string("C:\\I.dll,2147483648"), "Readme.pitest", "C:\\I.dll,2147483648", 0},
        {std::string("C:\\I.dll,-"), "Readme.pitest", "C:\\I.dll,-", 0},
        {std::string("C:\\Plugins\\Icons.dll"), "Readme.pitest", "C:\\Plugins\\Icons.dll", 0},
        {std::string("C:\\Odd,Name.dll"), "Readme.pitest", "C:\\Odd,Name.dll", 0},
        {std::string(""), "Readme.pitest", "", 0},
    };
    for (const auto& C : Cases) {
        // Drops the previous row's registration, so a nullopt row really meets an unregistered
        // extension.
        DeleteRegTree(HKEY_CLASSES_ROOT, ".pitest");
        if (C.DefaultIcon)
            RegisterType(".pitest", "PluginInstallerTests.Document", C.DefaultIcon);
        // Neither "old" nor 99 is expected in any row, so an output that GetFileIcon leaves unset
        // fails the comparison.
        std::string IconFile = "old";
        int32_t IconIndex = 99;
        GetFileIcon(C.FileName, IconFile, IconIndex);
        EXPECT_EQ(IconFile, C.IconFile) << C.FileName << " " << C.DefaultIcon.value_or("-");
        EXPECT_EQ(IconIndex, C.IconIndex) << C.FileName << " " << C.DefaultIcon.value_or("-");
    }
}

TEST_F(FileIcon, LinksRoundTrip)
{
    const std::string Links = ExeFolder() + "links\\";
    // Starts from an empty folder, so a link read back below cannot stem from an earlier run. The
    // parent is created before Target because CreateDirectoryA makes one level only.
    RemoveTree(Links);
    CreateDirectoryA(Links.c_str(), nullptr);
    CreateDirectoryA((Links + "Target").c_str(), nullptr);
    const std::string Tool = Links + "Target\\Tool.exe";
    const std::string Document = Links + "Target\\Notes.pitest";
    WriteFileBytes(Tool, "MZ");
    WriteFileBytes(Document, "notes");
    RegisterType(".pitest", "PluginInstallerTests.Document",
                 std::string("C:\\Plugins\\Icons.dll,-152"));

    CreateShellLink(Links + "Tool.lnk", Tool);
    CreateShellLink(Links + "Notes.lnk", Document);
    EXPECT_EQ(GetShellLinkTarget(Links + "Tool.lnk"), Tool);
    EXPECT_EQ(GetShellLinkTarget(Links + "Notes.lnk"), Document);

    // An existing link is replaced.
    CreateShellLink(Links + "Again.lnk", Document);
    // The two calls name different targets; reading Tool back therefore proves that the second
    // call took effect.
    CreateShellLink(Links + "Again.lnk", Tool);
    EXPECT_EQ(GetShellLinkTarget(Links + "Again.lnk"), Tool);

    // A missing file and an existing file that is no link both give an empty target instead of an
    // exception.
    EXPECT_EQ(GetShellLinkTarget(Links + "Missing.lnk"), "");
    EXPECT_EQ(GetShellLinkTarget(Document), "");
}

}  // namespace
