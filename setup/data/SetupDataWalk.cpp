/*
 * Walks the entry tree depth first in data order: WalkEntries sets up one record, and WalkLevel
 * fills it, calls the visitor and recurses into folders it accepts. The next position comes from
 * the header, so a visitor may leave the stream anywhere.
 */
#include "SetupDataWalk.h"

#include "SetupDataReader.h"
#include "common/Exceptions.h"
#include "common/Stream.h"

namespace SetupData {

namespace {

// Entry is the one record of the whole walk: its depth and folder follow the
// level walked.
void WalkLevel(TStream& Stream, int64_t LevelEnd, TEntryVisitor& Visitor, TWalkEntry& Entry)
{
    for (;;) {
        Entry.Header = ReadEntryHeader(Stream, LevelEnd);
        if (Entry.Header.IsTerminator())
            break;
        Entry.DataStart = Stream.Position();
        // A folder's DataLength spans all its entries, so Next also serves as LevelEnd of the
        // level below.
        const int64_t Next = Entry.DataStart + Entry.Header.DataLength;
        if (!Entry.Header.IsFolder()) {
            Visitor.File(Stream, Entry);
        } else if (Visitor.Folder(Entry)) {
            if (Entry.Depth >= MaxFolderDepth)
                throw ESetupError("Invalid setup data: folders are nested too deeply");
            const size_t FolderLength = Entry.Folder.size();
            Entry.Folder.append(Entry.Header.Name, Entry.Header.NameLength) += '\\';
            ++Entry.Depth;
            WalkLevel(Stream, Next, Visitor, Entry);
            --Entry.Depth;
            // Cuts the path back for the next sibling: inside "a\", folder b makes it "a\b\" and
            // this restores "a\".
            Entry.Folder.resize(FolderLength);
        }
        Stream.SetPosition(Next);
    }
    if (Stream.Position() != LevelEnd)
        throw ESetupError(CorruptedMessage);
}

}  // namespace

void WalkEntries(TStream& Stream, int64_t LevelEnd, TEntryVisitor& Visitor, int Depth)
{
    TWalkEntry Entry{{}, 0, Depth, std::string()};
    WalkLevel(Stream, LevelEnd, Visitor, Entry);
}

}  // namespace SetupData
