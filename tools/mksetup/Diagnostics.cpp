#include "Diagnostics.h"

#include "common/TextUtils.h"

#include <algorithm>
#include <array>

namespace {

// The most edits a hint may be away from the name written.
constexpr size_t MaxHintEdits = 3;

// Edits (insert, delete, replace, swap two neighbours) that turn A into B
// when fewer than Bound (at most MaxHintEdits + 1), else Bound. A cell
// farther than Bound - 1 from the diagonal needs that many edits already, so
// each row keeps only the band around it: time grows with the length times
// Bound, and a long unknown name takes no more memory than a short one.
size_t EditDistanceBelow(const std::string& A, const std::string& B, size_t Bound)
{
    const size_t LengthGap = A.size() > B.size() ? A.size() - B.size() : B.size() - A.size();
    if (LengthGap >= Bound)
        return Bound;
    // Row I keeps D[I][J] at J + Bound - I, for |I - J| < Bound; the end
    // cells stay Bound, standing for the cells outside the band.
    using TBand = std::array<size_t, 2 * (MaxHintEdits + 1) + 1>;
    const size_t Width = 2 * Bound + 1;
    TBand TwoBack, Back, Row;
    TwoBack.fill(Bound);
    Back.fill(Bound);
    const auto OutOfReach = [&](const TBand& R) {
        return *std::min_element(R.begin(), R.begin() + Width) == Bound;
    };
    for (size_t I = 0; I <= A.size(); ++I) {
        Row.fill(Bound);
        const size_t First = I >= Bound ? I - Bound + 1 : 0, Last = std::min(B.size(), I + Bound - 1);
        for (size_t J = First; J <= Last; ++J) {
            const size_t K = J + Bound - I;
            size_t D = I + J;  // row or column 0: the other string's length so far
            if (I > 0 && J > 0) {
                D = std::min({Back[K + 1] + 1, Row[K - 1] + 1, Back[K] + (A[I - 1] == B[J - 1] ? 0 : 1)});
                if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
                    D = std::min(D, TwoBack[K] + 1);
            }
            Row[K] = std::min(D, Bound);
        }
        // Every path to the end crosses this row or, by a swap, the one before.
        if (OutOfReach(Row) && OutOfReach(Back))
            return Bound;
        TwoBack = Back;
        Back = Row;
    }
    return Back[B.size() + Bound - A.size()];
}

}  // namespace

std::string Located(const std::string& File, int Line)
{
    return Line > 0 ? File + ":" + std::to_string(Line) : File;
}

std::string WarningAt(const std::string& Where, const std::string& Text)
{
    return Where + ": warning: " + Text;
}

void RefuseAt(const std::string& Where, const std::string& Text)
{
    throw EConfigError(Where + ": error: " + Text);
}

std::string DidYouMean(const std::string& Name, const std::vector<std::string>& Known, bool IgnoreCase)
{
    const std::string Wanted = IgnoreCase ? LowerCaseAscii(Name) : Name;
    // A third of the name, at least one edit and at most three: "Pages" for
    // "Page", never "Folders" for "Shortcuts".
    size_t Best = std::clamp<size_t>(Name.size() / 3, 1, MaxHintEdits) + 1;
    std::string Nearest;
    for (const std::string& Candidate : Known) {
        const size_t D = EditDistanceBelow(Wanted, IgnoreCase ? LowerCaseAscii(Candidate) : Candidate, Best);
        if (D < Best) {
            Best = D;
            Nearest = Candidate;
        }
    }
    return Nearest.empty() ? std::string() : "; did you mean \"" + Nearest + "\"?";
}
