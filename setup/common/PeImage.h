// The few facts of a Windows program's PE header that the uninstaller copy
// and the packer need. Portable: works on a stream, no windows.h.
#pragma once

#include <cstdint>

class TStream;

namespace PeImage {

// Offsets in the PE header (from the "PE\0\0" signature).
constexpr int NewHeaderPos = 0x3C;         // e_lfanew in the MZ header
constexpr int OptionalHeaderPos = 24;      // behind the signature and the COFF header
constexpr uint16_t Pe32Magic = 0x10B;
constexpr uint16_t Pe32PlusMagic = 0x20B;
constexpr int Pe32DataDirectoryPos = 96;   // in the optional header
constexpr int Pe32PlusDataDirectoryPos = 112;
constexpr int SecurityDirectoryIndex = 4;  // IMAGE_DIRECTORY_ENTRY_SECURITY
constexpr int CheckSumPos = 64;            // in the optional header, both widths
// Bits of the COFF header's characteristics, the word before the optional header.
constexpr uint16_t ExecutableImageFlag = 0x0002, DllFlag = 0x2000;

// The characteristics of the PE image in the stream; false when it holds none.
// The position is not kept.
bool ReadCharacteristics(TStream& Image, uint16_t& Characteristics);

constexpr int MachinePos = 4;              // the COFF header's first field
constexpr uint16_t MachineI386 = 0x14C;
constexpr uint16_t MachineAmd64 = 0x8664;

enum class TArchitecture { Unknown, X86, X64 };

// The processor a program image is built for, from its COFF header; Unknown
// for other processors and for a stream that holds no PE image. The
// position is not kept.
TArchitecture Architecture(TStream& Image);

// A copy of a program cut at FileLength loses an Authenticode signature that
// lay behind that point. When the image's certificate table does not lie
// wholly inside the first FileLength bytes, its data-directory entry is set
// to zero so that the copy is a well-formed unsigned program. Returns whether
// the entry was cleared; a stream that holds no PE image is left alone. The
// stream's position is not kept.
bool ClearCutCertificateTable(TStream& Image, int64_t FileLength);

// The image checksum of the whole stream as Windows computes it: 16-bit
// words summed with end-around carry, the checksum field counted as zero,
// plus the length.
uint32_t ComputeChecksum(TStream& Image, int64_t ChecksumFieldPos);

// Sets the checksum field of the PE image in the stream to the checksum of
// the stream as it now is. A signing tool leaves the checksum of the signed
// file, which is wrong for anything made from it. Returns false and leaves
// the stream alone when it holds no PE image. The position is not kept.
bool UpdateChecksum(TStream& Image);

}  // namespace PeImage
