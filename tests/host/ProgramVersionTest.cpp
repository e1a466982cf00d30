/*
 * Checks the version number in its text form, in its ordering and as a binary record. Many tests
 * get their version from V, which parses a text, so a fault in SetAsString also shows in the
 * comparison and record tests. The text tests parse and print again; the record tests save to a
 * memory stream, change bytes at fixed offsets and load the result. Bad input has to raise an
 * exception in both forms, and for text the old fields must also survive.
 */
#include "common/Exceptions.h"
#include "common/ProgramVersion.h"
#include "common/Stream.h"

#include <gtest/gtest.h>

namespace {

// Lets EProgramVersionError through, so a bad text fails the calling test.
TProgramVersion V(const std::string& Text)
{
    TProgramVersion Result;
    Result.SetAsString(Text);
    return Result;
}

struct TParseCase {
    const char* Text;
    // Minor is the first digit after the point and Release the second: "2.01" gives 2, 0, 1 and
    // "10.99" gives 10, 9, 9.
    int Major, Minor, Release, Beta;
    bool Press;
    // The text printed back, which need not equal the input: "2.1" has Release 0 and prints as
    // "2.10".
    const char* Shown;
};

class ParseTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseTest, FieldsAndTextForm)
{
    const TParseCase& C = GetParam();
    const TProgramVersion P = V(C.Text);
    EXPECT_EQ(P.Major, C.Major);
    EXPECT_EQ(P.Minor, C.Minor);
    EXPECT_EQ(P.Release, C.Release);
    EXPECT_EQ(P.Beta, C.Beta);
    EXPECT_EQ(P.PressPreview, C.Press);
    EXPECT_EQ(P.AsString(), C.Shown);
}

// Text after the number that does not fit is ignored, not refused: "2.0x" is 2.00, and "beta3"
// without its blank gives no beta. 2147483647 is the largest major number a 32-bit int holds.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTest,
    ::testing::Values(TParseCase{"2.01", 2, 0, 1, 0, false, "2.01"},
                      TParseCase{"2.1", 2, 1, 0, 0, false, "2.10"},
                      TParseCase{"3", 3, 0, 0, 0, false, "3.00"},
                      TParseCase{"0", 0, 0, 0, 0, false, "0.00"},
                      TParseCase{"2.0", 2, 0, 0, 0, false, "2.00"},
                      TParseCase{"2.01 beta 12", 2, 0, 1, 12, false, "2.01 beta 12"},
                      TParseCase{"2.01 beta 0", 2, 0, 1, 0, false, "2.01"},
                      TParseCase{"2.01 beta3", 2, 0, 1, 0, false, "2.01"},
                      TParseCase{"2.01 beta 3 (press preview)", 2, 0, 1, 3, true,
                                 "2.01 beta 3 (press preview)"},
                      TParseCase{"2.01 (press preview)", 2, 0, 1, 0, true, "2.01 (press preview)"},
                      TParseCase{"2.0x", 2, 0, 0, 0, false, "2.00"},
                      TParseCase{"10.99", 10, 9, 9, 0, false, "10.99"},
                      TParseCase{" 2.01", 2, 0, 1, 0, false, "2.01"},
                      TParseCase{"+2.01", 2, 0, 1, 0, false, "2.01"},
                      TParseCase{"2147483647.01", 2147483647, 0, 1, 0, false, "2147483647.01"},
                      TParseCase{"2.01 beta +7", 2, 0, 1, 7, false, "2.01 beta 7"},
                      TParseCase{"2.01 beta x", 2, 0, 1, 0, false, "2.01"}));

TEST(ProgramVersion, TextFormOfWideNumbers)
{
    TProgramVersion P;
    EXPECT_EQ(P.AsString(), "0.00");
    P.Major = 2;
    P.Minor = 10;
    P.Release = 5;
    // The digits of Minor and Release are simply put side by side, here 10 and 5, with no padding
    // or limit.
    EXPECT_EQ(P.AsString(), "2.105");
    P.Minor = 1;
    P.Release = 0;
    P.Major = 3;
    EXPECT_EQ(P.AsString(), "3.10");
}

TEST(ProgramVersion, BadTextRaisesAndKeepsFields)
{
    // Refused are a missing digit on either side of the point, a minus sign, two signs, a blank
    // before the point, and 2147483648, one more than an int holds.
    for (const char* Text : {"abc", "2.", "2.x", "beta", "", "-1.00", ".5", "2147483648.00", "+-2.00", "2 .00", "0x2.00"}) {
        TProgramVersion P = V("1.23 beta 4");
        try {
            P.SetAsString(Text);
            ADD_FAILURE() << "accepted '" << Text << "'";
        } catch (const EProgramVersionError& E) {
            EXPECT_EQ(E.Message, "'" + std::string(Text) + "' is not a valid version number");
        }
        // A failed parse must not leave half of the new number behind.
        EXPECT_EQ(P.AsString(), "1.23 beta 4") << Text;
    }
}

// A beta ranks below the finished version of the same number, the press preview mark does not
// count, and a beta of 0 or less compares like none.
TEST(ProgramVersion, Compare)
{
    struct {
        const char *A, *B;
        int Expected;
    } Cases[] = {
        {"2.01", "2.01 beta 0", 0},  {"2.01", "2.01 beta 3", 1},
        {"2.01 beta 3", "2.01", -1}, {"2.01 beta 2", "2.01 beta 3", -1},
        {"5.00", "2.00", 1},         {"2.05", "2.01", 1},
        {"2.01 (press preview)", "2.01", 0}, {"1.99", "2.00", -1},
        {"2.10", "2.09", 1},         {"2.01 beta -2", "2.01", 0},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(V(C.A).Compare(V(C.B)), C.Expected) << C.A << " vs " << C.B;
}

TEST(ProgramVersion, RecordBytesAndRoundTrip)
{
    TMemoryStream S;
    V("2.01").SaveToStream(S);
    // 25 bytes: the marker, the form number 1, then Major 2, Minor 0, Release 1 and Beta 0, each
    // four bytes with the low byte first, and one byte for PressPreview.
    const std::vector<uint8_t> Expected = {0x9c, 0xff, 0xff, 0xff, 1, 0, 0, 0, 2, 0, 0, 0, 0,
                                           0,    0,    0,    1,    0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(S.Data(), Expected);

    TProgramVersion Original;
    // The numbers all differ, so two fields swapped in saving or loading would show.
    Original.Major = 7;
    Original.Minor = 3;
    Original.Release = 2;
    Original.Beta = 150;  // beyond what the text form carries back
    Original.PressPreview = true;
    TMemoryStream S2;
    Original.SaveToStream(S2);
    S2.SetPosition(0);
    TProgramVersion Read;
    Read.LoadFromStream(S2);
    EXPECT_EQ(Read.Major, 7);
    EXPECT_EQ(Read.Minor, 3);
    EXPECT_EQ(Read.Release, 2);
    EXPECT_EQ(Read.Beta, 150);
    EXPECT_TRUE(Read.PressPreview);
}

TEST(ProgramVersion, BadRecords)
{
    TMemoryStream S;
    V("2.01").SaveToStream(S);
    std::vector<uint8_t> Form2 = S.Data();
    // Byte 4 is the low byte of the form number, which becomes 2 instead of 1.
    Form2[4] = 2;
    std::vector<uint8_t> BadMagic = S.Data();
    BadMagic[0] = 0x9d;
    for (auto* Bytes : {&Form2, &BadMagic}) {
        TMemoryStream In(*Bytes);
        TProgramVersion P;
        EXPECT_THROW(
            {
                try {
                    P.LoadFromStream(In);
                } catch (const EProgramVersionError& E) {
                    EXPECT_EQ(E.Message, "Invalid version number on stream");
                    // Thrown again so that EXPECT_THROW still sees the exception after its message
                    // was compared.
                    throw;
                }
            },
            EProgramVersionError);
    }
    // One byte short is a read error of the stream, not an invalid version.
    std::vector<uint8_t> Short(S.Data().begin(), S.Data().end() - 1);
    TMemoryStream In(Short);
    TProgramVersion P;
    EXPECT_THROW(P.LoadFromStream(In), EReadError);

    std::vector<uint8_t> AnyNonZero = S.Data();
    // Byte 24 is the PressPreview byte; a value other than 1 must also count as set.
    AnyNonZero[24] = 0x80;
    TMemoryStream In2(AnyNonZero);
    P.LoadFromStream(In2);
    EXPECT_TRUE(P.PressPreview);
}

}  // namespace
