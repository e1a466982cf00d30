// The one walk of the entry tree that every reader of the setup data uses:
// the header checks, the nesting limit and the check that each level ends
// exactly where its folder says are made here, once.
#pragma once

#include "SetupDataFormat.h"
#include "SetupDataReader.h"

#include <cstdint>
#include <string>
#include <vector>

class TStream;

namespace SetupData {

// An entry as the walk meets it.
struct TWalkEntry {
    TEntryHeader Header;
    int64_t DataStart;   // where a file's stream or a folder's first entry starts
    int Depth;           // of the entry's level
    std::string Folder;  // the folders walked into to reach it, each name followed by a backslash
};

class TEntryVisitor {
public:
    // A folder entry: true (the default) walks its entries next, false
    // passes over them.
    virtual bool Folder(const TWalkEntry&) { return true; }
    // A file entry, the stream at the start of its data; the walk goes on
    // with the next entry wherever the visit leaves the stream.
    virtual void File(TStream& Stream, const TWalkEntry& Entry) = 0;

protected:
    ~TEntryVisitor() = default;
};

// Counts the files of the tree walked and their sizes.
class TFileCounter final : public TEntryVisitor {
public:
    int64_t Files = 0;
    int64_t Bytes = 0;

    void File(TStream&, const TWalkEntry& Entry) override
    {
        ++Files;
        Bytes += Entry.Header.Size;
    }
};

// The paths of the entries walked, relative to the level where the walk
// began; a folder's ends in a backslash.
class TPathLister final : public TEntryVisitor {
public:
    std::vector<std::string> Paths;

    bool Folder(const TWalkEntry& Entry) override
    {
        Paths.push_back(Entry.Folder + EntryName(Entry.Header) + "\\");
        return true;
    }
    void File(TStream&, const TWalkEntry& Entry) override { Paths.push_back(Entry.Folder + EntryName(Entry.Header)); }
};

// Walks the level at the stream's position, which ends at LevelEnd (absolute
// position), in the order of the data; Depth is that level's nesting (0: the
// root). Raises ESetupError on an entry header that ReadEntryHeader refuses,
// on folders nested deeper than MaxFolderDepth and on a level walked that
// does not end exactly at LevelEnd.
void WalkEntries(TStream& Stream, int64_t LevelEnd, TEntryVisitor& Visitor, int Depth = 0);

}  // namespace SetupData
