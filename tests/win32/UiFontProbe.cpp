// Prints what Setup's UI font code decides on the Windows that Wine reports:
// "windows MAJOR.MINOR", "font NAME SIZE", the reference text height, the
// scaling of 220 and of 13, how often the height was measured over those
// calls, and how many windows the measurement left behind.
// Usage: ui_font_probe [FONT_FILE]...
// Each FONT_FILE is first added as a font of this process only, as if it
// were installed.
#include "ui/UIFont.h"

#include <windows.h>

#include <cstdio>

namespace {

TTextHeightMeasure RealMeasure;
int Measurements = 0;
int MeasuredHeight = 0;

int CountedMeasure()
{
    ++Measurements;
    MeasuredHeight = RealMeasure();
    return MeasuredHeight;
}

BOOL CALLBACK CountWindow(HWND, LPARAM Param)
{
    ++*reinterpret_cast<int*>(Param);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int I = 1; I < argc; ++I)
        if (AddFontResourceExA(argv[I], FR_PRIVATE, nullptr) == 0) {
            std::fprintf(stderr, "ui_font_probe: cannot add the font %s\n", argv[I]);
            return 2;
        }
    OSVERSIONINFOA Version{};
    Version.dwOSVersionInfoSize = sizeof(Version);
    GetVersionExA(&Version);
    std::printf("windows %lu.%lu\n", Version.dwMajorVersion, Version.dwMinorVersion);

    RealMeasure = SetTextHeightMeasure(CountedMeasure);
    const TFontFace& Font = UIFont();
    std::printf("font %s %d\n", Font.Name.c_str(), Font.Size);
    const int Scaled220 = ScaleByTextHeight(220);
    const int Scaled13 = ScaleByTextHeight(13);
    std::printf("text height %d\n", MeasuredHeight);
    std::printf("scale 220 -> %d, 13 -> %d\n", Scaled220, Scaled13);
    std::printf("measurements %d\n", Measurements);
    int Windows = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&Windows));
    std::printf("windows left %d\n", Windows);
    return 0;
}
