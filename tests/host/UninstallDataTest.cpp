// The uninstall data record: its bytes, reading it back, and data that lies
// about its lengths.
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "data/UninstallData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TProgramVersion Version(const char* Text)
{
    TProgramVersion V;
    V.SetAsString(Text);
    return V;
}

// Copies the bytes because offsets such as 53 are not aligned for an int32_t. Data too short for
// four bytes gives 0, so a test that expects 0 must assert the size first.
int32_t Int32At(const std::vector<uint8_t>& B, size_t Pos)
{
    int32_t V = 0;
    if (Pos + 4 <= B.size())
        std::memcpy(&V, B.data() + Pos, 4);
    return V;
}

std::vector<uint8_t> Written(const TLogLines& Log, const std::string& Extra)
{
    TMemoryStream S;
    UninstallData::Write(S, Version("2.01 beta 3"), Log, Extra);
    return S.Data();
}

UninstallData::TRecord ReadBack(const std::vector<uint8_t>& Bytes)
{
    TMemoryStream S(Bytes);
    return UninstallData::Read(S);
}

// The fixed part takes 61 bytes: the signature at 0, the checksum and its mark at 8 to 27, the
// version from 28, the log's length at 53 and the extra data's at 57. The log here is 11 + 2 + 6 +
// 2 = 21 bytes, since each line is written with its CR LF.
TEST(UninstallData, ByteLayout)
{
    const std::vector<uint8_t> B = Written({"FC:\\a\\b.dll", "DC:\\a\\"}, "Brindle Echo");
    ASSERT_EQ(B.size(), 61u + 21 + 12);
    EXPECT_EQ(std::string(B.begin(), B.begin() + 8), "KX/UNS/3");
    TMemoryStream V;
    Version("2.01 beta 3").SaveToStream(V);
    EXPECT_TRUE(std::equal(V.Data().begin(), V.Data().end(), B.begin() + 28));
    EXPECT_EQ(Int32At(B, 53), 21);
    EXPECT_EQ(Int32At(B, 57), 12);
    EXPECT_EQ(std::string(B.begin() + 61, B.begin() + 82), "FC:\\a\\b.dll\r\nDC:\\a\\\r\n");
    EXPECT_EQ(std::string(B.begin() + 82, B.end()), "Brindle Echo");

    const UninstallData::TRecord R = ReadBack(B);
    EXPECT_EQ(R.Log, (TLogLines{"FC:\\a\\b.dll", "DC:\\a\\"}));
    EXPECT_EQ(R.Version.AsString(), "2.01 beta 3");
    EXPECT_EQ(std::string(R.ExtraData.begin(), R.ExtraData.end()), "Brindle Echo");
}

TEST(UninstallData, EmptyLogAndNoExtraData)
{
    const std::vector<uint8_t> B = Written({}, "");
    ASSERT_EQ(B.size(), 61u);
    EXPECT_EQ(Int32At(B, 53), 0);
    EXPECT_EQ(Int32At(B, 57), 0);
    const UninstallData::TRecord R = ReadBack(B);
    EXPECT_TRUE(R.Log.empty());
    EXPECT_TRUE(R.ExtraData.empty());
}

TEST(UninstallData, LineBreaks)
{
    // CR LF is one break, but LF CR is two, hence the empty line in "a\n\rb". A break ends a line
    // and does not begin another, so "\n" gives one empty line and empty text gives none.
    const struct {
        std::string Text;
        TLogLines Lines;
    } Cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\nb\r", {"a", "", "b"}},
        {"\n", {""}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(SplitLines(C.Text), C.Lines) << C.Text;
}

// Earlier releases wrote zeros where the checksum and its mark are now.
std::vector<uint8_t> Unchecked(std::vector<uint8_t> Bytes)
{
    std::fill(Bytes.begin() + 8, Bytes.begin() + 28, 0);
    return Bytes;
}

TEST(UninstallData, DamageIsFoundAndUncheckedDataOfEarlierReleasesPasses)
{
    const std::vector<uint8_t> Good = Written({"FC:\\a\\b.dll", "M\\Software\\Brindle\\Echo\\2.0"}, "Echo");
    EXPECT_EQ(std::string(Good.begin() + 8, Good.begin() + 12), "ADLR");
    EXPECT_EQ(ReadBack(Unchecked(Good)).Log, ReadBack(Good).Log);
    // Every byte after the header counts: the version, the lengths, the log, the extra data.
    for (size_t Pos : {28u, 53u, 57u, 61u, 75u, static_cast<unsigned>(Good.size() - 1)}) {
        std::vector<uint8_t> Damaged = Good;
        // The log is 13 + 29 = 42 bytes long. On a little-endian host this flip turns the length
        // at 53 into 10, which still fits, and the extra length at 57 from 4 into 36, which does
        // not.
        Damaged[Pos] ^= 0x20;
        try {
            ReadBack(Damaged);
            // Does not leave the test, so the remaining positions are still tried.
            ADD_FAILURE() << "damage at " << Pos << " accepted";
        } catch (const ESetupError& E) {
            EXPECT_EQ(E.Message, "Invalid uninstall data: the checksum does not match") << Pos;
        } catch (const EReadError&) {
            EXPECT_TRUE(Pos == 53 || Pos == 57) << Pos;  // a length now beyond the end
        }
    }
    // Bytes behind the record are not part of it.
    std::vector<uint8_t> Longer = Good;
    Longer.push_back('x');
    EXPECT_EQ(ReadBack(Longer).Log, ReadBack(Good).Log);
}

TEST(UninstallData, LengthsThatLieGiveCleanErrors)
{
    // With the checksum zeroed, each altered field must be refused on its own account and not for
    // a mismatch. The log is 7 bytes and the extra data 4, 72 in all.
    const std::vector<uint8_t> Good = Unchecked(Written({"FC:\\x"}, "Echo"));
    auto With = [&Good](size_t Pos, int32_t Value) {
        std::vector<uint8_t> B = Good;
        std::memcpy(B.data() + Pos, &Value, 4);
        return B;
    };
    // Lengths beyond the end are refused before anything is allocated.
    EXPECT_THROW(ReadBack(With(53, INT32_MAX)), EReadError);
    EXPECT_THROW(ReadBack(With(57, INT32_MAX)), EReadError);
    EXPECT_THROW(ReadBack(With(53, 100)), EReadError);
    // One more than the 4 bytes that are there, the smallest excess.
    EXPECT_THROW(ReadBack(With(57, 5)), EReadError);
    // A negative log length is an error of the data, not of reading, unlike the negative extra
    // length below, which is accepted.
    EXPECT_THROW(ReadBack(With(53, -1)), ESetupError);
    // Cuts off the last byte of the extra length, which lies at 57 to 60.
    EXPECT_THROW(ReadBack(std::vector<uint8_t>(Good.begin(), Good.begin() + 60)), EReadError);
    // A negative extra length means no extra data.
    EXPECT_TRUE(ReadBack(With(57, -4)).ExtraData.empty());

    std::vector<uint8_t> Bad = Good;
    // The signature's last character counts too: "KX/UNS/2" is refused.
    Bad[7] = '2';
    try {
        ReadBack(Bad);
        FAIL() << "accepted";
    } catch (const ESetupError& E) {
        EXPECT_EQ(E.Message, "Invalid uninstall data signature");
    }
    // Starts again from the good bytes, as the signature must pass before the version at 28 is
    // judged.
    Bad = Good;
    Bad[28] ^= 1;
    EXPECT_THROW(ReadBack(Bad), EProgramVersionError);
}

}  // namespace
