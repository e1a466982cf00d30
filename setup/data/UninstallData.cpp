#include "UninstallData.h"

#include "ProgramMarks.h"
#include "SetupDataReader.h"

#include "common/Exceptions.h"
#include "common/TextUtils.h"
#include "common/Stream.h"

#include <cstring>

namespace UninstallData {

void Write(TStream& Stream, const TProgramVersion& Version, const TLogLines& Log,
           const std::string& ExtraData)
{
    TMemoryStream Body;
    Version.SaveToStream(Body);
    std::string Text;
    for (const std::string& Line : Log)
        Text += Line + "\r\n";
    Body.WriteInt32(static_cast<int32_t>(Text.size()));
    Body.WriteInt32(static_cast<int32_t>(ExtraData.size()));
    Body.WriteBuffer(Text.data(), Text.size());
    Body.WriteBuffer(ExtraData.data(), ExtraData.size());

    THeader Header{};
    std::memcpy(Header.Signature, Signature, sizeof Signature);
    std::memcpy(Header.Mark, ChecksumMark, sizeof ChecksumMark);
    Body.SetPosition(0);
    Header.Checksum = SetupData::StreamAdler32(Body, Body.Size());
    Stream.WriteBuffer(&Header, sizeof Header);
    Stream.WriteBuffer(Body.Data().data(), Body.Data().size());
}

namespace {

// Fails when the stream holds fewer than Length bytes from From on.
void CheckAvailable(TStream& Stream, int64_t From, int64_t Length)
{
    if (Length > Stream.Size() - From)
        throw EReadError("Stream read error");
}

// A length from the record that must fit in what the stream still holds;
// checked before anything is allocated for it.
size_t CheckedLength(TStream& Stream, int32_t Length)
{
    CheckAvailable(Stream, Stream.Position(), Length);
    return static_cast<size_t>(Length);
}

// The log's length L and the extra data's X, which follow the version.
void ReadLengths(TStream& Stream, int32_t& L, int32_t& X)
{
    L = Stream.ReadInt32();
    X = Stream.ReadInt32();
    if (L < 0)
        throw ESetupError("Invalid uninstall data: negative log length");
}

// A damaged record must not reach the replay: with a checksum in the header,
// the bytes up to the end of the extra data must match it.
void VerifyChecksum(TStream& Stream, const THeader& Header)
{
    if (std::memcmp(Header.Mark, ChecksumMark, sizeof ChecksumMark) != 0)
        return;
    const int64_t Start = Stream.Position();
    Stream.SetPosition(Start + VersionRecordSize);
    int32_t L, X;
    ReadLengths(Stream, L, X);
    const int64_t Length = VersionRecordSize + 8 + int64_t(L) + (X > 0 ? X : 0);
    CheckAvailable(Stream, Start, Length);
    Stream.SetPosition(Start);
    if (SetupData::StreamAdler32(Stream, Length) != Header.Checksum)
        throw ESetupError("Invalid uninstall data: the checksum does not match");
    Stream.SetPosition(Start);
}

}  // namespace

TRecord Read(TStream& Stream)
{
    THeader Header;
    Stream.ReadBuffer(&Header, sizeof Header);
    if (std::memcmp(Header.Signature, Signature, sizeof Signature) != 0)
        throw ESetupError("Invalid uninstall data signature");
    VerifyChecksum(Stream, Header);
    TRecord Record;
    Record.Version.LoadFromStream(Stream);
    int32_t L, X;
    ReadLengths(Stream, L, X);
    std::string Text(CheckedLength(Stream, L), '\0');
    Stream.ReadBuffer(&Text[0], Text.size());
    Record.Log = SplitLines(Text);
    if (X > 0) {
        Record.ExtraData.resize(CheckedLength(Stream, X));
        Stream.ReadBuffer(Record.ExtraData.data(), Record.ExtraData.size());
    }
    return Record;
}

bool ReadCarried(TStream& Program, TRecord& Record)
{
    const ProgramMarks::TMarks Marks = ProgramMarks::Read(Program);
    if (!Marks.Uninstaller || !Marks.CarriesData())
        return false;
    Program.SetPosition(Marks.DataOffset);
    Record = Read(Program);
    return true;
}

}  // namespace UninstallData
