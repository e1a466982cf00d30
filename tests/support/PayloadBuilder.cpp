/*
 * Packs a tree of nodes into setup data in memory: a header, the version, then the entries, with
 * an end mark closing each level. Lengths and the checksum depend on what follows them, so the
 * header and each folder entry are written first as placeholders and overwritten once their
 * contents are known. Overrides in a node replace the computed values just before its entry is
 * written.
 */
#include "PayloadBuilder.h"

#include "common/ProgramVersion.h"
#include "common/Stream.h"
#include "data/SetupDataFormat.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

using namespace SetupData;

std::string Compress(const std::string& Data)
{
    // Len goes in as the room available, the worst case for this input, and comes back as the
    // length used; hence the resize below.
    uLongf Len = compressBound(static_cast<uLong>(Data.size()));
    std::string Out(Len, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&Out[0]), &Len,
                  reinterpret_cast<const Bytef*>(Data.data()), static_cast<uLong>(Data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    Out.resize(Len);
    return Out;
}

namespace {

void WriteLevel(TMemoryStream& Out, const std::vector<TPayloadNode>& Nodes)
{
    for (const TPayloadNode& N : Nodes) {
        TEntryHeader H{};
        H.NameLength = static_cast<uint8_t>(N.NameLength.value_or(static_cast<int>(N.Name.size())));
        // The copy is capped by the field, whatever NameLength claims: a 63-character name can be
        // stored with a stated length of 200.
        std::memcpy(H.Name, N.Name.data(), std::min<size_t>(N.Name.size(), MaxNameLength));
        const int64_t At = Out.Position();
        if (N.IsFolder) {
            H.Size = N.Size.value_or(FolderMark);
            Out.WriteBuffer(&H, sizeof H);
            WriteLevel(Out, N.Children);
            const int64_t End = Out.Position();
            // Counts everything after the folder's own header, including the end mark of its
            // level, so even an empty folder has a length above zero.
            H.DataLength = N.DataLength.value_or(static_cast<int32_t>(End - At - EntryHeaderSize));
            Out.SetPosition(At);
            Out.WriteBuffer(&H, sizeof H);
            // Without the return to the end, the next sibling would overwrite this folder's
            // children.
            Out.SetPosition(End);
        } else {
            const std::string Data = N.RawData.value_or(Compress(N.Content));
            // Size is the length of Content before compression, even when RawData replaces the
            // stream; DataLength counts the bytes stored.
            H.Size = N.Size.value_or(static_cast<int32_t>(N.Content.size()));
            H.DataLength = N.DataLength.value_or(static_cast<int32_t>(Data.size()));
            Out.WriteBuffer(&H, sizeof H);
            Out.WriteBuffer(Data.data(), Data.size());
        }
    }
    TEntryHeader End{};
    End.Size = FolderMark;
    Out.WriteBuffer(&End, sizeof End);
}

}  // namespace

std::vector<uint8_t> TPayloadBuilder::Build() const
{
    TMemoryStream Out;
    THeader H{};
    std::memcpy(H.Signature, Signature, sizeof Signature);
    H.Date = Date;
    Out.WriteBuffer(&H, sizeof H);
    TProgramVersion V;
    V.SetAsString(VersionText);
    V.SaveToStream(Out);
    WriteLevel(Out, Root);
    std::vector<uint8_t>& Bytes = Out.Data();
    H.Length = static_cast<int32_t>(Bytes.size() - HeaderSize);
    // Taken last, over the version and all entries but not the header, so overridden fields are
    // covered too.
    H.Checksum = static_cast<uint32_t>(
        adler32(adler32(0, nullptr, 0), Bytes.data() + HeaderSize, static_cast<uInt>(H.Length)));
    std::memcpy(Bytes.data(), &H, sizeof H);
    return Bytes;
}
