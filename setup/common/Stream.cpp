/*
 * Implements the parts of the streams that need no operating system: exact-length and 32-bit
 * integer transfers built on the virtual Read, Write and Seek, and the two memory streams. Both
 * memory streams keep a position that may lie past the end, and share one seek calculation.
 */
#include "Stream.h"

#include "Exceptions.h"

#include <algorithm>
#include <cstring>

// Found by seeking to the end and back, so the position is moved for a moment even though the
// caller finds it unchanged.
int64_t TStream::Size()
{
    const int64_t Pos = Position();
    const int64_t End = Seek(0, SeekOrigin::End);
    Seek(Pos, SeekOrigin::Begin);
    return End;
}

// A short read raises the error after the available bytes were taken, so the position has moved by
// then.
void TStream::ReadBuffer(void* Buffer, size_t Count)
{
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, size_t Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError("Stream write error");
}

int32_t TStream::ReadInt32()
{
    return static_cast<int32_t>(ReadUInt32());
}

// Lowest byte first, whatever the machine's own order: 78 56 34 12 reads as 0x12345678. Each byte
// is widened before shifting so that the top one cannot reach an int's sign bit.
uint32_t TStream::ReadUInt32()
{
    uint8_t B[4];
    ReadBuffer(B, 4);
    return uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24;
}

void TStream::WriteInt32(int32_t Value)
{
    WriteUInt32(static_cast<uint32_t>(Value));
}

void TStream::WriteUInt32(uint32_t Value)
{
    const uint8_t B[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16),
                          uint8_t(Value >> 24)};
    WriteBuffer(B, 4);
}

namespace {

// With 10 bytes, -4 from the end gives 6. A target past the end is allowed; a negative one raises
// before the caller's position is assigned.
int64_t ResolveSeek(int64_t Offset, SeekOrigin Origin, size_t Position, size_t Size)
{
    int64_t Base = 0;
    if (Origin == SeekOrigin::Current)
        Base = static_cast<int64_t>(Position);
    else if (Origin == SeekOrigin::End)
        Base = static_cast<int64_t>(Size);
    const int64_t Target = Base + Offset;
    if (Target < 0)
        throw EStreamError("Seek before the start of the stream");
    return Target;
}

}  // namespace

size_t TMemoryStream::Read(void* Buffer, size_t Count)
{
    // Also guards the subtraction below, which would wrap around for a position past the end.
    if (FPosition >= FData.size())
        return 0;
    const size_t N = std::min(Count, FData.size() - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, N);
    FPosition += N;
    return N;
}

size_t TMemoryStream::Write(const void* Buffer, size_t Count)
{
    if (Count == 0)
        return 0;
    // Grows only as far as needed and fills a gap with zeros: 2 bytes written at position 6 of a
    // 4-byte stream make it 8 long, with bytes 4 and 5 zero.
    if (FPosition + Count > FData.size())
        FData.resize(FPosition + Count);
    std::memcpy(FData.data() + FPosition, Buffer, Count);
    FPosition += Count;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, SeekOrigin Origin)
{
    FPosition = static_cast<size_t>(ResolveSeek(Offset, Origin, FPosition, FData.size()));
    return static_cast<int64_t>(FPosition);
}

size_t TReadOnlyMemoryStream::Read(void* Buffer, size_t Count)
{
    if (FPosition >= FSize)
        return 0;
    const size_t N = std::min(Count, FSize - FPosition);
    std::memcpy(Buffer, FData + FPosition, N);
    FPosition += N;
    return N;
}

size_t TReadOnlyMemoryStream::Write(const void*, size_t)
{
    throw EWriteError("Stream write error");
}

int64_t TReadOnlyMemoryStream::Seek(int64_t Offset, SeekOrigin Origin)
{
    FPosition = static_cast<size_t>(ResolveSeek(Offset, Origin, FPosition, FSize));
    return static_cast<int64_t>(FPosition);
}
