#include "VariantName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct TVariantTarget {
    std::string MainPath;
    uint32_t Flags;
};

TVariantTarget Derive(const std::string& OwnPath)
{
    std::vector<char> Path(OwnPath.c_str(), OwnPath.c_str() + OwnPath.size() + 1);
    const uint32_t Flags = DeriveMainPath(Path.data());
    return {Path.data(), Flags};
}

}  // namespace

TEST(VariantName, DerivesMainPathAndFlags)
{
    struct TCase {
        const char* OwnPath;
        const char* MainPath;
        uint32_t Flags;
    };
    const TCase Cases[] = {
        {"C:\\VST\\Plugin (Mono).dll", "C:\\VST\\Plugin.dll", 1},
        {"C:\\VST\\Plugin (SC).dll", "C:\\VST\\Plugin.dll", 2},
        {"C:\\VST\\Plugin (Mono SC).dll", "C:\\VST\\Plugin.dll", 3},
        {"C:\\VST\\Plugin (SC Mono).dll", "C:\\VST\\Plugin.dll", 3},
        {"C:\\VST\\Plugin (Stereo).dll", "C:\\VST\\Plugin.dll", 0},
        {"C:\\VST\\Plugin (mono).dll", "C:\\VST\\Plugin.dll", 0},
        {"C:\\VST\\Plugin (sc).dll", "C:\\VST\\Plugin.dll", 0},
        {"C:\\VST\\Plugin.dll", "C:\\VST\\Plugin.dll", 0},
        {"C:\\Apps (New)\\Plugin.dll", "C:\\Apps\\Plugin.dll", 0},
        // Words are found anywhere in the tag, also inside other words.
        {"C:\\VST\\Plugin (MonoSCx).dll", "C:\\VST\\Plugin.dll", 3},
        {"C:\\VST\\Plugin (DISC).dll", "C:\\VST\\Plugin.dll", 2},
        // Blanks go on both sides, however many; other white space stays.
        {"C:\\VST\\Plugin  (Mono)  .dll", "C:\\VST\\Plugin.dll", 1},
        {"C:\\VST\\Plugin(SC).dll", "C:\\VST\\Plugin.dll", 2},
        {"C:\\VST\\Plugin\t(SC).dll", "C:\\VST\\Plugin\t.dll", 2},
        {"C:\\VST\\Plugin ().dll", "C:\\VST\\Plugin.dll", 0},
        // The last "(" and the last ")" count, wherever they are.
        {"C:\\A (x)\\Plugin (SC).dll", "C:\\A (x)\\Plugin.dll", 2},
        {"C:\\A (Mono)\\B (x\\Plugin.dll", "C:\\A (Mono)\\B (x\\Plugin.dll", 0},
        {"C:\\A (Mono\\Plugin).dll", "C:\\A.dll", 1},
        {"C:\\A (x) (Mono).dll", "C:\\A (x).dll", 1},
        {"C:\\VST\\Plugin )Mono(.dll", "C:\\VST\\Plugin )Mono(.dll", 0},
        {"C:\\VST\\Plugin (Mono.dll", "C:\\VST\\Plugin (Mono.dll", 0},
        {"C:\\VST\\Plugin Mono).dll", "C:\\VST\\Plugin Mono).dll", 0},
        // Blank trimming stops at the ends of the path.
        {"  (SC)", "", 2},
        {"(Mono)  ", "", 1},
        {"", "", 0},
    };
    for (const TCase& C : Cases) {
        const TVariantTarget T = Derive(C.OwnPath);
        EXPECT_EQ(T.MainPath, C.MainPath) << C.OwnPath;
        EXPECT_EQ(T.Flags, C.Flags) << C.OwnPath;
    }
}

namespace {

// Answers like GetModuleFileNameA: the name cut to the buffer and the buffer's
// size when it does not fit (XP leaves the cut name without a terminator).
struct TFakeModuleName {
    std::string Name;
    std::vector<size_t> Sizes;  // every buffer size asked with
    size_t FailAtCall = 0;      // 1-based; 0: never fails

    size_t operator()(char* Buffer, size_t Size)
    {
        Sizes.push_back(Size);
        if (Sizes.size() == FailAtCall)
            return 0;
        const size_t Len = std::min(Name.size(), Size);
        std::memcpy(Buffer, Name.data(), Len);
        if (Len < Size)
            Buffer[Len] = '\0';
        return Len;
    }
};

}  // namespace

TEST(VariantName, ReadsNamesOfAnyLength)
{
    struct TCase {
        size_t Length;
        std::vector<size_t> Sizes;
    };
    const TCase Cases[] = {
        {1, {256}},
        {255, {256}},
        {256, {256, 512}},
        {300, {256, 512}},
        {511, {256, 512}},
        {512, {256, 512, 1024}},
        {1024, {256, 512, 1024, 2048}},
        {40000, {256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536}},
    };
    for (const TCase& C : Cases) {
        std::string Name(C.Length, 'x');
        for (size_t I = 0; I < Name.size(); I += 7)
            Name[I] = char('a' + I % 26);  // a cut or a shift shows
        TFakeModuleName Fake{Name, {}, 0};
        const TNameBuffer Read = ReadGrowingName(std::ref(Fake));
        ASSERT_TRUE(Read) << C.Length;
        EXPECT_EQ(Read.get(), Name) << C.Length;
        EXPECT_EQ(Fake.Sizes, C.Sizes) << C.Length;
    }
}

TEST(VariantName, FailureGivesNoName)
{
    TFakeModuleName First{"C:\\VST\\Plugin (Mono).dll", {}, 1};
    EXPECT_FALSE(ReadGrowingName(std::ref(First)));
    // A failure after the buffer grew gives no half name either.
    TFakeModuleName Later{std::string(600, 'p'), {}, 2};
    EXPECT_FALSE(ReadGrowingName(std::ref(Later)));
    EXPECT_EQ(Later.Sizes, (std::vector<size_t>{256, 512}));
}
