// TRegistry against Wine's real registry, under each root the installer uses.
#include "WinTestFiles.h"
#include "common/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks how TRegistry opens keys, reads and writes values, lists subkeys and deletes, with the
// tests repeated for each root given as parameter. They share one key below that root, which is
// deleted before and after each test, so a run that was cut short leaves nothing for the next.
// RegValue and RegKeyExists confirm results without going through the object under test.
const char* const TestKey = "Software\\PluginInstallerTests\\Registry";

class RegistryTest : public ::testing::TestWithParam<HKEY> {
protected:
    void SetUp() override { DeleteRegTree(GetParam(), TestKey); }
    void TearDown() override { DeleteRegTree(GetParam(), TestKey); }
};

TEST_P(RegistryTest, WritesReadsListsAndDeletes)
{
    TRegistry R(GetParam());
    // A leading backslash is accepted and means the same path below the root. A missing key gives
    // false.
    EXPECT_FALSE(R.OpenKeyReadOnly(std::string("\\") + TestKey));
    EXPECT_FALSE(R.OpenKey(TestKey, false));
    // Creates the missing levels in between as well.
    ASSERT_TRUE(R.OpenKey(std::string("\\") + TestKey + "\\Sub\\Deeper", true));
    EXPECT_TRUE(R.WriteString("Text", "C:\\Program Files\\Brindle"));
    EXPECT_TRUE(R.WriteString("", "default"));
    EXPECT_TRUE(R.WriteInteger("Number", -5));

    // Opening another key replaces the open one, and a trailing backslash is accepted.
    ASSERT_TRUE(R.OpenKeyReadOnly(std::string(TestKey) + "\\Sub\\Deeper\\"));
    std::string S = "unchanged";
    // Value names ignore case, and the empty name stands for the key's default value.
    EXPECT_TRUE(R.ReadString("text", S));
    EXPECT_EQ(S, "C:\\Program Files\\Brindle");
    EXPECT_TRUE(R.ReadString("", S));
    EXPECT_EQ(S, "default");
    EXPECT_EQ(RegValue(GetParam(), std::string(TestKey) + "\\Sub\\Deeper", "Number"),
              std::make_pair(static_cast<DWORD>(REG_DWORD), std::string("-5")));
    // Missing values and values of the other type read as absent.
    S = "unchanged";
    EXPECT_FALSE(R.ReadString("Number", S));
    EXPECT_FALSE(R.ReadString("Missing", S));
    // A failed read must leave the caller's string alone, so a default set beforehand survives.
    EXPECT_EQ(S, "unchanged");
    // A key opened read-only takes no writes.
    EXPECT_FALSE(R.WriteString("Text", "new"));

    ASSERT_TRUE(R.OpenKey(std::string(TestKey) + "\\Sub2", true));
    ASSERT_TRUE(R.OpenKeyReadOnly(TestKey));
    std::vector<std::string> Names = R.GetKeyNames();
    // Sorted because the order of enumeration is not part of the check.
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"Sub", "Sub2"}));

    R.CloseKey();
    EXPECT_FALSE(R.ReadString("", S));
    // Deletes the key with everything below it: Sub still holds Deeper, which would make a plain
    // RegDeleteKey fail.
    EXPECT_TRUE(R.DeleteKey(std::string("\\") + TestKey + "\\Sub"));
    EXPECT_FALSE(RegKeyExists(GetParam(), std::string(TestKey) + "\\Sub"));
    // Sub2 shares its first letters with the deleted key and must survive.
    EXPECT_TRUE(RegKeyExists(GetParam(), std::string(TestKey) + "\\Sub2"));
    EXPECT_FALSE(R.DeleteKey(std::string(TestKey) + "\\Sub"));
    // The root itself is never deleted.
    EXPECT_FALSE(R.DeleteKey("\\"));
}

TEST_P(RegistryTest, ReadsStringsStoredWithoutTerminator)
{
    HKEY H;
    ASSERT_EQ(RegCreateKeyExA(GetParam(), TestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &H,
                              nullptr),
              ERROR_SUCCESS);
    // Length 3 leaves out the terminating null, which the registry permits, so the reader must not
    // count on one.
    RegSetValueExA(H, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
    // 8 characters and the terminator make 9. The text must come back with %TEMP% unexpanded.
    RegSetValueExA(H, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%TEMP%\\x"), 9);
    RegCloseKey(H);
    TRegistry R(GetParam());
    ASSERT_TRUE(R.OpenKeyReadOnly(TestKey));
    std::string S;
    EXPECT_TRUE(R.ReadString("Bare", S));
    EXPECT_EQ(S, "abc");
    EXPECT_TRUE(R.ReadString("Expand", S));
    EXPECT_EQ(S, "%TEMP%\\x");
}

INSTANTIATE_TEST_SUITE_P(Roots, RegistryTest,
                         ::testing::Values(HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER,
                                           HKEY_CLASSES_ROOT));

}  // namespace
