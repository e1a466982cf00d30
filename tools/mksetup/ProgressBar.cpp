/*
 * Draws a bar on standard error and draws it again only when the whole percentage changes, so
 * frequent calls cost little. FShown carries the last percentage from Show to Finish.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <string>

void TProgressBar::Show(int64_t Done, int64_t Total)
{
    if (!FEnabled)
        return;
    // An empty total counts as finished.
    const int Percent = Total > 0 ? static_cast<int>(Done * 100 / Total) : 100;
    if (Percent == FShown)
        return;
    FShown = Percent;
    const int Width = 40, Filled = Percent * Width / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(size_t(Filled), '#').c_str(),
                 std::string(size_t(Width - Filled), ' ').c_str(), Percent);
    std::fflush(stderr);
}

void TProgressBar::Finish()
{
    if (FEnabled && FShown >= 0)
        std::fprintf(stderr, "\n");
}
