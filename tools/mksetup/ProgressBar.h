// The packer's progress on a terminal: a bar of 40 characters and the
// percentage, redrawn in place on standard error when the percentage moves.
#pragma once

#include <cstdint>

class TProgressBar {
public:
    // Disabled, it prints nothing: standard error is no terminal.
    explicit TProgressBar(bool Enabled) : FEnabled(Enabled) {}
    void Show(int64_t Done, int64_t Total);
    // Ends the bar's line, once it was drawn.
    void Finish();

private:
    bool FEnabled;
    int FShown = -1;
};
