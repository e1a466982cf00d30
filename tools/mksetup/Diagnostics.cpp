#include "Diagnostics.h"

#include "common/TextUtils.h"

#include <algorithm>

namespace {

// Edits (insert, delete, replace, swap two neighbours) that turn A into B.
size_t EditDistance(const std::string& A, const std::string& B)
{
    std::vector<std::vector<size_t>> D(A.size() + 1, std::vector<size_t>(B.size() + 1));
    for (size_t I = 0; I <= A.size(); ++I)
        D[I][0] = I;
    for (size_t J = 0; J <= B.size(); ++J)
        D[0][J] = J;
    for (size_t I = 1; I <= A.size(); ++I)
        for (size_t J = 1; J <= B.size(); ++J) {
            D[I][J] = std::min({D[I - 1][J] + 1, D[I][J - 1] + 1,
                                D[I - 1][J - 1] + (A[I - 1] == B[J - 1] ? 0 : 1)});
            if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
                D[I][J] = std::min(D[I][J], D[I - 2][J - 2] + 1);
        }
    return D[A.size()][B.size()];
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
    size_t Best = std::clamp<size_t>(Name.size() / 3, 1, 3) + 1;
    std::string Nearest;
    for (const std::string& Candidate : Known) {
        const size_t D = EditDistance(Wanted, IgnoreCase ? LowerCaseAscii(Candidate) : Candidate);
        if (D < Best) {
            Best = D;
            Nearest = Candidate;
        }
    }
    return Nearest.empty() ? std::string() : "; did you mean \"" + Nearest + "\"?";
}
