// TFileEnumerator: walks the entries of one folder that match a pattern.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Attribute bits of folder entries, as used in the masks.
enum : int32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

// Owns a find handle.
class TFindHandle {
public:
    TFindHandle() = default;
    explicit TFindHandle(HANDLE Handle) : FHandle(Handle) {}
    ~TFindHandle();
    TFindHandle(const TFindHandle&) = delete;
    TFindHandle& operator=(const TFindHandle&) = delete;

    HANDLE Get() const { return FHandle; }
    bool IsOpen() const { return FHandle != INVALID_HANDLE_VALUE; }

private:
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};

class TFileEnumerator {
public:
    // Pattern is a folder plus a wildcard name ("C:\Dir\*.*"). Entries that
    // are hidden, system, a volume label or a folder are listed only when that
    // attribute is in Attributes; entries with none of these are always listed.
    TFileEnumerator(const std::string& Pattern, int32_t Attributes);
    TFileEnumerator(const TFileEnumerator&) = delete;
    TFileEnumerator& operator=(const TFileEnumerator&) = delete;

    // Moves to the next match; the first call yields the first match.
    bool Next();
    // The current match's name without folder, or empty when there is none.
    std::string Name() const;
    bool HasAttribute(int32_t Mask) const;
    // The current match as the system found it: sizes, times, all attributes.
    const WIN32_FIND_DATAA& Data() const { return FCurrent; }

private:
    bool Listed() const;
    // Finds the next listed entry behind the current one, or ends the matches.
    void Advance();

    int32_t FExcluded;
    WIN32_FIND_DATAA FCurrent{};
    TFindHandle FFind;  // open exactly while the search is (the destructor closes it)
    bool FFirst = true;
    bool FMatched = true;  // FCurrent holds a match, or the first is still to come
};
