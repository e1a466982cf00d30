/*
 * Reads and patches PE header fields through a stream, with each read checked against the stream's
 * size. FindOptionalHeader validates the image and gives the position from which the public
 * functions reach their fields. The two functions that modify the image write only their own
 * field, so a checksum update belongs after any other change.
 */
#include "PeImage.h"

#include "Stream.h"

#include <algorithm>
#include <vector>

namespace PeImage {

namespace {

bool ReadAt(TStream& S, int64_t Pos, void* Buffer, size_t Count, int64_t Size)
{
    // Positions taken from the file may point anywhere. Checking here turns a cut or foreign file
    // into a plain false instead of a read past the end.
    if (Pos < 0 || Pos + static_cast<int64_t>(Count) > Size)
        return false;
    S.SetPosition(Pos);
    S.ReadBuffer(Buffer, Count);
    return true;
}

uint32_t LittleEndian32(const uint8_t* B)
{
    return uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24;
}

// The optional header's position, when the stream holds a PE image.
bool FindOptionalHeader(TStream& Image, int64_t& Optional)
{
    const int64_t Size = Image.Size();
    uint8_t B[4];
    if (!ReadAt(Image, 0, B, 2, Size) || B[0] != 'M' || B[1] != 'Z')
        return false;
    if (!ReadAt(Image, NewHeaderPos, B, 4, Size))
        return false;
    const int64_t Pe = LittleEndian32(B);
    if (!ReadAt(Image, Pe, B, 4, Size) || B[0] != 'P' || B[1] != 'E' || B[2] || B[3])
        return false;
    Optional = Pe + OptionalHeaderPos;
    // Reading the checksum field proves that the header reaches at least that far, which
    // UpdateChecksum relies on when it writes there.
    return ReadAt(Image, Optional + CheckSumPos, B, 4, Size);
}

}  // namespace

bool ReadCharacteristics(TStream& Image, uint16_t& Characteristics)
{
    int64_t Optional;
    uint8_t B[2];
    // The characteristics are the last two bytes of the COFF header, directly in front of the
    // optional header.
    if (!FindOptionalHeader(Image, Optional) || !ReadAt(Image, Optional - 2, B, 2, Image.Size()))
        return false;
    Characteristics = static_cast<uint16_t>(B[0] | B[1] << 8);
    return true;
}

TArchitecture Architecture(TStream& Image)
{
    int64_t Optional;
    uint8_t B[2];
    // Goes back 24 bytes to the signature and on 4 to the machine field.
    if (!FindOptionalHeader(Image, Optional) ||
        !ReadAt(Image, Optional - OptionalHeaderPos + MachinePos, B, 2, Image.Size()))
        return TArchitecture::Unknown;
    switch (B[0] | B[1] << 8) {
    case MachineI386:
        return TArchitecture::X86;
    case MachineAmd64:
        return TArchitecture::X64;
    default:
        return TArchitecture::Unknown;
    }
}

uint32_t ComputeChecksum(TStream& Image, int64_t ChecksumFieldPos)
{
    const int64_t Size = Image.Size();
    Image.SetPosition(0);
    uint64_t Sum = 0;
    std::vector<uint8_t> Buffer(64 * 1024);
    for (int64_t Pos = 0; Pos < Size;) {
        const size_t Chunk = static_cast<size_t>(std::min<int64_t>(Size - Pos, Buffer.size()));
        Image.ReadBuffer(Buffer.data(), Chunk);
        // Chunks are even-sized except the last, so words never straddle two.
        const auto Byte = [&](size_t I) -> uint32_t {
            // The position in the whole stream decides whether a byte belongs to the checksum
            // field, since the field may lie in any chunk. Bytes past the chunk count as zero,
            // which pads the last word of an odd-sized stream.
            const int64_t At = Pos + static_cast<int64_t>(I);
            const bool InField = At >= ChecksumFieldPos && At < ChecksumFieldPos + 4;
            return I < Chunk && !InField ? Buffer[I] : 0;
        };
        for (size_t I = 0; I < Chunk; I += 2) {
            Sum += Byte(I) | Byte(I + 1) << 8;
            // Adds the carry back in at the bottom: 0xFFFF + 0x0002 = 0x10001 becomes 0x0001 + 1 =
            // 2.
            Sum = (Sum & 0xFFFF) + (Sum >> 16);
        }
        Pos += static_cast<int64_t>(Chunk);
    }
    Sum = (Sum & 0xFFFF) + (Sum >> 16);
    return static_cast<uint32_t>(Sum + static_cast<uint64_t>(Size));
}

bool UpdateChecksum(TStream& Image)
{
    int64_t Optional;
    if (!FindOptionalHeader(Image, Optional))
        return false;
    // The old field value does not enter the sum, so repeating the update gives the same result.
    const uint32_t Sum = ComputeChecksum(Image, Optional + CheckSumPos);
    const uint8_t B[4] = {uint8_t(Sum), uint8_t(Sum >> 8), uint8_t(Sum >> 16), uint8_t(Sum >> 24)};
    Image.SetPosition(Optional + CheckSumPos);
    Image.WriteBuffer(B, sizeof B);
    return true;
}

bool ClearCutCertificateTable(TStream& Image, int64_t FileLength)
{
    const int64_t Size = Image.Size();
    int64_t Optional;
    if (!FindOptionalHeader(Image, Optional))
        return false;
    const int64_t Pe = Optional - OptionalHeaderPos;
    uint8_t B[8];
    // SizeOfOptionalHeader in the COFF header bounds the data directory.
    if (!ReadAt(Image, Pe + 20, B, 2, Size))
        return false;
    const int64_t OptionalSize = B[0] | B[1] << 8;
    if (!ReadAt(Image, Optional, B, 2, Size))
        return false;
    const int Magic = B[0] | B[1] << 8;
    int64_t Directory;
    if (Magic == Pe32Magic)
        Directory = Pe32DataDirectoryPos;
    else if (Magic == Pe32PlusMagic)
        Directory = Pe32PlusDataDirectoryPos;
    else
        return false;
    // NumberOfRvaAndSizes sits just in front of the directory.
    if (!ReadAt(Image, Optional + Directory - 4, B, 4, Size) ||
        LittleEndian32(B) <= SecurityDirectoryIndex)
        return false;
    // Each entry takes 8 bytes, so this one starts at 96 + 32 = 128 in a PE32 header and at 144 in
    // PE32+.
    const int64_t Entry = Directory + SecurityDirectoryIndex * 8;
    // A short optional header may end before this entry. The bytes there would then belong to what
    // follows the header, and clearing them would damage it.
    if (Entry + 8 > OptionalSize || !ReadAt(Image, Optional + Entry, B, 8, Size))
        return false;
    // For this entry the address is a file offset, not an RVA.
    const int64_t TableStart = LittleEndian32(B);
    const int64_t TableSize = LittleEndian32(B + 4);
    // With FileLength 1000, a table at 900 of 200 bytes ends at 1100 and is cleared, while one
    // ending exactly at 1000 stays. An entry already zero needs no change.
    if ((TableStart == 0 && TableSize == 0) || TableStart + TableSize <= FileLength)
        return false;
    const uint8_t Zero[8] = {};
    Image.SetPosition(Optional + Entry);
    Image.WriteBuffer(Zero, sizeof Zero);
    return true;
}

}  // namespace PeImage
