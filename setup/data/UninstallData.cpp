#include "UninstallData.h"

#include "common/Exceptions.h"
#include "common/Stream.h"

#include <cstring>

namespace UninstallData {

void Write(TStream& Stream, const TProgramVersion& Version, const TLogLines& Log,
           const std::string& ExtraData)
{
    THeader Header{};
    std::memcpy(Header.Signature, Signature, sizeof Signature);
    Stream.WriteBuffer(&Header, sizeof Header);
    Version.SaveToStream(Stream);
    std::string Text;
    for (const std::string& Line : Log)
        Text += Line + "\r\n";
    Stream.WriteInt32(static_cast<int32_t>(Text.size()));
    Stream.WriteInt32(static_cast<int32_t>(ExtraData.size()));
    Stream.WriteBuffer(Text.data(), Text.size());
    Stream.WriteBuffer(ExtraData.data(), ExtraData.size());
}

namespace {

// A length from the record that must fit in what the stream still holds;
// checked before anything is allocated for it.
size_t CheckedLength(TStream& Stream, int32_t Length)
{
    if (Length > Stream.Size() - Stream.Position())
        throw EReadError("Stream read error");
    return static_cast<size_t>(Length);
}

}  // namespace

TRecord Read(TStream& Stream)
{
    THeader Header;
    Stream.ReadBuffer(&Header, sizeof Header);
    if (std::memcmp(Header.Signature, Signature, sizeof Signature) != 0)
        throw ESetupError("Invalid uninstall data signature");
    TRecord Record;
    Record.Version.LoadFromStream(Stream);
    const int32_t L = Stream.ReadInt32();
    const int32_t X = Stream.ReadInt32();
    if (L < 0)
        throw ESetupError("Invalid uninstall data: negative log length");
    std::string Text(CheckedLength(Stream, L), '\0');
    Stream.ReadBuffer(&Text[0], Text.size());
    Record.Log = SplitLines(Text);
    if (X > 0) {
        Record.ExtraData.resize(CheckedLength(Stream, X));
        Stream.ReadBuffer(Record.ExtraData.data(), Record.ExtraData.size());
    }
    return Record;
}

TLogLines SplitLines(const std::string& Text)
{
    TLogLines Lines;
    size_t Start = 0;
    while (Start < Text.size()) {
        const size_t Break = Text.find_first_of("\r\n", Start);
        if (Break == std::string::npos) {
            Lines.push_back(Text.substr(Start));
            break;
        }
        Lines.push_back(Text.substr(Start, Break - Start));
        Start = Break + 1;
        if (Text[Break] == '\r' && Start < Text.size() && Text[Start] == '\n')
            ++Start;
    }
    return Lines;
}

}  // namespace UninstallData
