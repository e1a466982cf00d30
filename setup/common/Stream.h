// Byte streams: the seekable source and sink that the setup data reader, the
// uninstall data and the packer work on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class SeekOrigin { Begin, Current, End };

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Reads up to Count bytes; fewer only at the end of the stream.
    virtual size_t Read(void* Buffer, size_t Count) = 0;
    virtual size_t Write(const void* Buffer, size_t Count) = 0;
    virtual int64_t Seek(int64_t Offset, SeekOrigin Origin) = 0;

    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(int64_t Pos) { Seek(Pos, SeekOrigin::Begin); }
    int64_t Size();

    // Read or write exactly Count bytes, or raise EReadError / EWriteError.
    void ReadBuffer(void* Buffer, size_t Count);
    void WriteBuffer(const void* Buffer, size_t Count);

    int32_t ReadInt32();
    uint32_t ReadUInt32();
    void WriteInt32(int32_t Value);
    void WriteUInt32(uint32_t Value);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> Data) : FData(std::move(Data)) {}

    size_t Read(void* Buffer, size_t Count) override;
    size_t Write(const void* Buffer, size_t Count) override;
    int64_t Seek(int64_t Offset, SeekOrigin Origin) override;

    const std::vector<uint8_t>& Data() const { return FData; }
    std::vector<uint8_t>& Data() { return FData; }
    std::string AsString() const { return std::string(FData.begin(), FData.end()); }

private:
    std::vector<uint8_t> FData;
    size_t FPosition = 0;
};

// A read-only stream over memory that someone else owns (a resource).
class TReadOnlyMemoryStream : public TStream {
public:
    TReadOnlyMemoryStream(const void* Data, size_t Size)
        : FData(static_cast<const uint8_t*>(Data)), FSize(Size) {}

    size_t Read(void* Buffer, size_t Count) override;
    size_t Write(const void* Buffer, size_t Count) override;
    int64_t Seek(int64_t Offset, SeekOrigin Origin) override;

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPosition = 0;
};

enum class FileMode {
    OpenRead,    // existing file, read only; others may read and write it meanwhile
    OpenReadWrite,
    Create,      // new or truncated file, read and write
    // An existing file, kept as it is, or a new one; read and write. Never
    // reached through a link at its name (symbolic link, junction), nor a
    // file that has other names (hard links): such a name is refused.
    OpenOrCreateOwn,
};

// A stream over a file, implemented once for Win32 and once for POSIX.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, FileMode Mode);
    // Takes over a handle the caller opened on FileName.
    TFileStream(const std::string& FileName, intptr_t Handle) : FFileName(FileName), FHandle(Handle) {}
    ~TFileStream() override;

    size_t Read(void* Buffer, size_t Count) override;
    size_t Write(const void* Buffer, size_t Count) override;
    int64_t Seek(int64_t Offset, SeekOrigin Origin) override;
    // Cuts the file off at the current position.
    void Truncate();

    const std::string& FileName() const { return FFileName; }
    // The OS handle (a HANDLE on Windows, a descriptor elsewhere).
    intptr_t Handle() const { return FHandle; }

private:
    std::string FFileName;
    intptr_t FHandle;
};

// The platform's text for an error code of the last failed call.
std::string SystemErrorMessage(int Code);
int LastSystemError();
