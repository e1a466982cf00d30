/*
 * Wraps the system's find calls and skips entries whose attributes the caller did not ask for. The
 * constructor already fetches the first listed entry, so the first Next only hands it out.
 */
#include "FileEnumerator.h"

namespace {

constexpr int32_t Filtered = faHidden | faSysFile | faVolumeID | faDirectory;

}  // namespace

TFindHandle::~TFindHandle()
{
    if (IsOpen())
        FindClose(FHandle);
}

// FCurrent is declared before FFind and so is cleared before the search fills it; the reverse
// order would wipe the first match.
TFileEnumerator::TFileEnumerator(const std::string& Pattern, int32_t Attributes)
    : FExcluded(Filtered & ~Attributes), FFind(FindFirstFileA(Pattern.c_str(), &FCurrent))
{
    if (!FFind.IsOpen())
        FMatched = false;
    else if (!Listed())
        Advance();
}

bool TFileEnumerator::Listed() const
{
    // One excluded bit is enough: with only faDirectory asked for, a hidden folder is still
    // skipped.
    return (static_cast<int32_t>(FCurrent.dwFileAttributes) & FExcluded) == 0;
}

void TFileEnumerator::Advance()
{
    do {
        if (!FindNextFileA(FFind.Get(), &FCurrent)) {
            FMatched = false;
            return;
        }
    } while (!Listed());
}

bool TFileEnumerator::Next()
{
    if (FMatched) {
        if (FFirst)
            FFirst = false;
        else
            Advance();
    }
    return FMatched;
}

std::string TFileEnumerator::Name() const
{
    return FMatched ? std::string(FCurrent.cFileName) : std::string();
}

bool TFileEnumerator::HasAttribute(int32_t Mask) const
{
    return FMatched && (static_cast<int32_t>(FCurrent.dwFileAttributes) & Mask) != 0;
}
