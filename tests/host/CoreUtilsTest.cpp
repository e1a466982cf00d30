/*
 * Checks the shared helpers for paths, text, dates and file streams against exact expected
 * results, mostly at the borders where an input stops being accepted. The tests are independent of
 * one another and share no state. The longer ones walk a table of cases and print the input with a
 * failure, so a new edge case is one more row. All but the last work on values in memory; the file
 * stream test needs a real folder below /tmp and a file system with symbolic and hard links.
 */
#include "common/DateUtils.h"
#include "common/Exceptions.h"
#include "common/PathUtils.h"
#include "common/Stream.h"
#include "common/TextUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TEST(PathUtils, Helpers)
{
    // An empty path stays empty, because a lone backslash would name the root of the current
    // drive.
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("C:\\A"), "C:\\A\\");
    EXPECT_EQ(AddBackslash("C:\\A\\"), "C:\\A\\");
    EXPECT_EQ(FileNameWithoutExt("C:\\Docs\\Readme.txt"), "Readme");
    EXPECT_EQ(FileNameWithoutExt("a.b.c"), "a.b");
    EXPECT_EQ(FileNameWithoutExt("C:\\x\\NoDot"), "NoDot");
    // The last dot starts the extension even when it is the first character, so nothing is left of
    // this name.
    EXPECT_EQ(FileNameWithoutExt(".profile"), "");
    // A drive's colon ends the folder part just as a backslash does.
    EXPECT_EQ(FileNameWithoutExt("D:name.txt"), "name");
    EXPECT_EQ(ExtractFilePath("C:\\A\\B"), "C:\\A\\");
    // No backslash is added after the colon: "Q:" is the current folder of that drive and "Q:\"
    // would be its root.
    EXPECT_EQ(ExtractFilePath("Q:"), "Q:");
    EXPECT_EQ(ExtractFilePath("name"), "");
    EXPECT_TRUE(SameTextAscii("Setup.INI", "setup.ini"));
    EXPECT_FALSE(SameTextAscii("\xC4", "\xE4"));  // no locale rules beyond ASCII
}

TEST(TextUtils, HexDigits)
{
    // An HRESULT, a short value padded, a long one cut to its lowest digits.
    EXPECT_EQ(HexDigits(0x8000FFFFu, 8), "8000FFFF");
    EXPECT_EQ(HexDigits(0xAB, 4), "00AB");
    EXPECT_EQ(HexDigits(0x123456789ABCDEF0ull, 16), "123456789ABCDEF0");
    EXPECT_EQ(HexDigits(0x12345, 2), "45");
}

TEST(TextUtils, FillPlaceholders)
{
    // A path that holds "%s" keeps it: what is filled in is not searched again.
    EXPECT_EQ(FillPlaceholders("\"%s\" is in use by %s.", {"C:\\100%s\\Echo.dll", "Live Host"}),
              "\"C:\\100%s\\Echo.dll\" is in use by Live Host.");
    EXPECT_EQ(FillPlaceholders("%s is in use.", {"A", "unused"}), "A is in use.");
    // A placeholder for which no text is left stays in the result as it was.
    EXPECT_EQ(FillPlaceholders("%s and %s", {"A"}), "A and %s");
    EXPECT_EQ(FillPlaceholders("no place", {"A"}), "no place");
}

TEST(TextUtils, IntegersOfConfigurationValues)
{
    // Accepted: a sign, then decimal or "$"/"0x" hexadecimal, within 32 bits.
    enum TForm { No, Decimal, Hex };
    // A hexadecimal value is read as a 32-bit pattern first and negated afterwards: "$80000000" is
    // -2147483648, so "-$80000000" is 2147483648. That no longer fits 32 signed bits, which is why
    // Value is wider.
    const struct {
        const char* Text;
        TForm Form;
        long long Value;
    } Cases[] = {
        {"42", Decimal, 42},
        {"+42", Decimal, 42},
        {"-42", Decimal, -42},
        {"-0", Decimal, 0},
        {"0000000000000000000001", Decimal, 1},
        {"2147483647", Decimal, 2147483647},
        {"2147483648", No, 0},
        {"-2147483648", Decimal, -2147483648LL},
        {"-2147483649", No, 0},
        {"18446744073709551617", No, 0},
        {"$2A", Hex, 42},
        {"0x2a", Hex, 42},
        {"0X2A", Hex, 42},
        {"-$2A", Hex, -42},
        {"$FFFFFFFF", Hex, -1},
        {"$80000000", Hex, -2147483648LL},
        {"-$80000000", Hex, 2147483648LL},
        {"$100000000", No, 0},
        {"", No, 0},
        {"-", No, 0},
        {"$", No, 0},
        {"0x", No, 0},
        {"+-1", No, 0},
        {"$-1", No, 0},
        {"0x+1", No, 0},
        {" 1", No, 0},
        {"1 ", No, 0},
        {"12x", No, 0},
        {"1e3", No, 0},
        {"2A", No, 0},
        {"$2G", No, 0},
    };
    for (const auto& C : Cases) {
        // No accepted row has the value 99, so finding it afterwards proves that a refused text
        // left the variable alone.
        long long Value = 99;
        EXPECT_EQ(TryParseInteger(C.Text, Value), C.Form != No) << C.Text;
        EXPECT_EQ(Value, C.Form != No ? C.Value : 99) << C.Text;
        // The decimal form alone: an icon's index, a version's numbers.
        const bool IsDecimal = C.Form == Decimal;
        // TryParseInt32 refuses the hexadecimal rows that TryParseInteger accepts, and then keeps
        // the old value too.
        int32_t Int32 = 99;
        EXPECT_EQ(TryParseInt32(C.Text, Int32), IsDecimal) << C.Text;
        EXPECT_EQ(Int32, IsDecimal ? C.Value : 99) << C.Text;
    }
}

TEST(PathUtils, AbsolutePaths)
{
    const struct {
        const char* Path;
        bool Absolute;
    } Cases[] = {
        {"C:\\Program Files\\Echo\\", true},
        {"z:\\", true},
        {"\\\\server\\share", true},
        {"\\\\server\\share\\Echo\\Uninst.exe", true},
        {"", false},
        {"Echo\\Readme.txt", false},        // the current folder
        {"..\\Windows\\notepad.exe", false},
        {"\\Echo", false},                  // the current drive
        {"C:Echo", false},                   // the current folder of C:
        {"C:", false},
        {"1:\\Echo", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\\\share", false},
        {"\\\\.\\COM1", false},            // devices
        {"\\\\?\\C:\\Echo", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsAbsolutePath(C.Path), C.Absolute) << C.Path;
}

TEST(DateUtils, DosDateTime)
{
    // 2021-01-01 12:00:00
    const double Noon = EncodeDateTime({2021, 1, 1, 12, 0, 0, 0});
    // The whole part counts days from 1899-12-30 and the fraction is the time of day, so noon adds
    // 0.5.
    EXPECT_DOUBLE_EQ(Noon, 44197.5);
    const TDateParts P = DosDateTimeToParts(DateTimeToDosDateTime(Noon));
    EXPECT_EQ(P.Year, 2021);
    EXPECT_EQ(P.Month, 1);
    EXPECT_EQ(P.Day, 1);
    EXPECT_EQ(P.Hour, 12);
    // Zero stands for a date that the DOS format can't hold. Its year is a 7-bit count from 1980,
    // which ends at 1980 + 127 = 2107.
    EXPECT_EQ(DateTimeToDosDateTime(EncodeDateTime({1979, 12, 31, 23, 59, 59, 0})), 0);
    EXPECT_NE(DateTimeToDosDateTime(EncodeDateTime({1980, 1, 1, 0, 0, 0, 0})), 0);
    // Compared with zero and not by sign: from 2044 on the year sets the top bit, which makes a
    // signed 32-bit value negative.
    EXPECT_NE(DateTimeToDosDateTime(EncodeDateTime({2107, 12, 31, 23, 59, 58, 0})), 0);
    EXPECT_EQ(DateTimeToDosDateTime(EncodeDateTime({2108, 1, 1, 0, 0, 0, 0})), 0);
    EXPECT_EQ(DateTimeToDosDateTime(-1.0), 0);
    // Odd seconds round down to the 2-second resolution.
    EXPECT_EQ(DosDateTimeToParts(DateTimeToDosDateTime(EncodeDateTime({2000, 2, 29, 1, 2, 3, 0}))).Second, 2);
    EXPECT_THROW(EncodeDateTime({2001, 2, 29, 0, 0, 0, 0}), std::exception);
}

TEST(DateUtils, DecodeRoundsToMilliseconds)
{
    // The last millisecond of a day is rarely exact in binary. Cutting it off could give 998, and
    // rounding too far would carry into the next day.
    for (int Y : {1900, 1980, 2000, 2024, 2107}) {
        const TDateParts In{Y, 2, 28, 23, 59, 59, 999};
        const TDateParts Out = DecodeDateTime(EncodeDateTime(In));
        EXPECT_EQ(Out.Year, Y);
        EXPECT_EQ(Out.Month, 2);
        EXPECT_EQ(Out.Day, 28);
        EXPECT_EQ(Out.Second, 59);
        EXPECT_EQ(Out.Millisecond, 999);
    }
    EXPECT_DOUBLE_EQ(UnixTimeToDateTime(0), 25569.0);
}

// A file opened as one of our own: an existing file is kept as it is, a
// missing one made; a link at the name or a file with other names refused.
TEST(FileStream, OpenOrCreateOwn)
{
    // mkdtemp writes the folder's final name over the X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char Folder[] = "/tmp/own-file-XXXXXX";
    ASSERT_NE(mkdtemp(Folder), nullptr);
    const std::string Dir = Folder;
    auto Put = [](const std::string& Path, const char* Text) { std::ofstream(Path) << Text; };
    auto Held = [](const std::string& Path) {
        std::ifstream In(Path);
        return std::string(std::istreambuf_iterator<char>(In), {});
    };
    Put(Dir + "/plain", "kept");
    Put(Dir + "/target", "target");
    std::filesystem::create_symlink(Dir + "/target", Dir + "/symlink");
    // Opening through this link would create its missing target, which the check for "none" at the
    // end would notice.
    std::filesystem::create_symlink(Dir + "/none", Dir + "/dangling");
    std::filesystem::create_hard_link(Dir + "/target", Dir + "/hardlink");
    const struct {
        const char* Name;
        bool Opens;
    } Cases[] = {{"plain", true}, {"new", true}, {"symlink", false}, {"dangling", false}, {"hardlink", false}};
    for (const auto& Case : Cases) {
        const std::string Path = Dir + "/" + Case.Name;
        bool Opened = false;
        // The stream closes at the end of this block, before the contents are read back. Only
        // EFCreateError counts as a refusal; another exception fails the test.
        try {
            TFileStream File(Path, FileMode::OpenOrCreateOwn);
            Opened = true;
        } catch (const EFCreateError&) {
        }
        EXPECT_EQ(Opened, Case.Opens) << Case.Name;
    }
    EXPECT_EQ(Held(Dir + "/plain"), "kept");
    EXPECT_EQ(Held(Dir + "/new"), "");
    EXPECT_EQ(Held(Dir + "/target"), "target");
    EXPECT_FALSE(std::filesystem::exists(Dir + "/none"));
    // Reached after failed expectations as well, since EXPECT macros don't end the test.
    std::filesystem::remove_all(Dir);
}
