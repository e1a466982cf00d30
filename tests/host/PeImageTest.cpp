// Clearing the certificate-table entry of a program copy cut before its
// signature, on minimal PE headers of both widths.
#include "common/PeImage.h"
#include "common/Stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr size_t PeAt = 0x80;

void Put32(std::vector<uint8_t>& B, size_t Pos, uint32_t V)
{
    std::memcpy(B.data() + Pos, &V, 4);
}

// An MZ stub, "PE\0\0", a COFF header and an optional header of the given
// width with 16 data directories; the security entry holds Start and Size.
std::vector<uint8_t> Image(bool Plus, uint32_t Start, uint32_t Size)
{
    std::vector<uint8_t> B(0x400, 0);
    B[0] = 'M';
    B[1] = 'Z';
    Put32(B, PeImage::NewHeaderPos, PeAt);
    std::memcpy(B.data() + PeAt, "PE\0\0", 4);
    const uint16_t OptionalSize = Plus ? 240 : 224;
    std::memcpy(B.data() + PeAt + 20, &OptionalSize, 2);
    const size_t Optional = PeAt + PeImage::OptionalHeaderPos;
    const uint16_t Magic = Plus ? PeImage::Pe32PlusMagic : PeImage::Pe32Magic;
    std::memcpy(B.data() + Optional, &Magic, 2);
    const size_t Directory =
        Optional + (Plus ? PeImage::Pe32PlusDataDirectoryPos : PeImage::Pe32DataDirectoryPos);
    Put32(B, Directory - 4, 16);
    Put32(B, Directory + 4 * 8, Start);
    Put32(B, Directory + 4 * 8 + 4, Size);
    return B;
}

TEST(PeImage, ClearsOnlyATableThatTheCopyDoesNotHoldWhole)
{
    const struct {
        uint32_t Start, Size;
        bool Cleared;
    } Cases[] = {
        {0x400, 0x100, true},   // just behind the copy: the usual signed installer
        {0x3000, 0x100, true},  // far behind it
        {0x380, 0x100, true},   // cut in two
        {0x300, 0x100, false},  // ends exactly at the cut: still whole in the copy
        {0, 0, false},          // unsigned
    };
    for (const bool Plus : {false, true}) {
        for (const auto& C : Cases) {
            std::vector<uint8_t> B = Image(Plus, C.Start, C.Size);
            const std::vector<uint8_t> Before = B;
            TMemoryStream S(B);
            EXPECT_EQ(PeImage::ClearCutCertificateTable(S, 0x400), C.Cleared)
                << Plus << " " << C.Start;
            std::vector<uint8_t> Expected = Before;
            if (C.Cleared)
                Expected = Image(Plus, 0, 0);
            EXPECT_EQ(S.Data(), Expected) << Plus << " " << C.Start;
        }
    }
}

TEST(PeImage, LeavesFilesThatAreNoPeImageAlone)
{
    std::vector<std::vector<uint8_t>> Cases;
    Cases.push_back(std::vector<uint8_t>(10, 'x'));
    std::vector<uint8_t> B = Image(false, 0x400, 0x100);
    B[PeAt] = 'N';
    Cases.push_back(B);
    B = Image(false, 0x400, 0x100);
    Put32(B, PeImage::NewHeaderPos, 0xFFFFFFF0u);  // header beyond the end
    Cases.push_back(B);
    B = Image(false, 0x400, 0x100);
    Put32(B, PeAt + PeImage::OptionalHeaderPos + PeImage::Pe32DataDirectoryPos - 4, 4);
    Cases.push_back(B);  // no security entry among the directories
    B = Image(false, 0x400, 0x100);
    B.resize(PeAt + 0x40);  // cut inside the optional header
    Cases.push_back(B);
    for (const std::vector<uint8_t>& C : Cases) {
        TMemoryStream S(C);
        EXPECT_FALSE(PeImage::ClearCutCertificateTable(S, 0x40));
        EXPECT_EQ(S.Data(), C);
    }
}

}  // namespace

TEST(PeImage, ChecksumSumsWordsWithCarryLeavingOutItsField)
{
    const struct {
        std::vector<uint8_t> Bytes;
        int64_t Field;
        uint32_t Sum;
    } Cases[] = {
        {{0x01, 0x00, 0x02, 0x00, 0x03}, 100, 6 + 5},                       // odd length
        {{0xFF, 0xFF, 0x02, 0x00}, 100, 2 + 4},                              // end-around carry
        {{0x01, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x02, 0x00}, 2, 3 + 8},        // field left out
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 1, 0x0001 + 0x0600 + 6},      // field at an odd byte
    };
    for (const auto& C : Cases) {
        TMemoryStream S(C.Bytes);
        EXPECT_EQ(PeImage::ComputeChecksum(S, C.Field), C.Sum) << C.Field;
    }
}

TEST(PeImage, UpdateChecksumWritesTheSumOfTheWholeFile)
{
    for (const bool Plus : {false, true}) {
        std::vector<uint8_t> B = Image(Plus, 0, 0);
        B.insert(B.end(), {'K', 'X', '/', 'U', 'N', 'S', '/', '3', 0x7F});  // data behind the image
        const size_t Field = PeAt + PeImage::OptionalHeaderPos + PeImage::CheckSumPos;
        Put32(B, Field, 0x12345678);
        TMemoryStream S(B);
        ASSERT_TRUE(PeImage::UpdateChecksum(S));
        uint32_t Written;
        std::memcpy(&Written, S.Data().data() + Field, 4);
        EXPECT_EQ(Written, PeImage::ComputeChecksum(S, static_cast<int64_t>(Field)));
        EXPECT_NE(Written, 0x12345678u);
        std::vector<uint8_t> Expected = S.Data();
        Put32(Expected, Field, 0x12345678);
        EXPECT_EQ(Expected, B) << "only the checksum field changes";
    }
    std::vector<uint8_t> NoPe(0x200, 'x');
    TMemoryStream S(NoPe);
    EXPECT_FALSE(PeImage::UpdateChecksum(S));
    EXPECT_EQ(S.Data(), NoPe);
}
