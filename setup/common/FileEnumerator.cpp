#include "FileEnumerator.h"

namespace {

constexpr int32_t Filtered = faHidden | faSysFile | faVolumeID | faDirectory;

// Status must not read 0 ("a match") after a failed find call.
int32_t FindError()
{
    const DWORD Code = GetLastError();
    return Code ? static_cast<int32_t>(Code) : ERROR_NO_MORE_FILES;
}

}  // namespace

TFindHandle::~TFindHandle()
{
    if (IsOpen())
        FindClose(FHandle);
}

TFileEnumerator::TFileEnumerator(const std::string& Pattern, int32_t Attributes)
    : FExcluded(Filtered & ~Attributes), FFind(FindFirstFileA(Pattern.c_str(), &FCurrent))
{
    if (!FFind.IsOpen())
        FStatus = FindError();
    else if (!Listed())
        Advance();
}

bool TFileEnumerator::Listed() const
{
    return (static_cast<int32_t>(FCurrent.dwFileAttributes) & FExcluded) == 0;
}

void TFileEnumerator::Advance()
{
    do {
        if (!FindNextFileA(FFind.Get(), &FCurrent)) {
            FStatus = FindError();
            return;
        }
    } while (!Listed());
}

bool TFileEnumerator::Next()
{
    if (FStatus == 0) {
        if (FFirst)
            FFirst = false;
        else
            Advance();
    }
    return FStatus == 0;
}

std::string TFileEnumerator::Name() const
{
    return FStatus == 0 ? std::string(FCurrent.cFileName) : std::string();
}

bool TFileEnumerator::HasAttribute(int32_t Mask) const
{
    return FStatus == 0 && (static_cast<int32_t>(FCurrent.dwFileAttributes) & Mask) != 0;
}
