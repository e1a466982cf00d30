#include "ui/UIFont.h"

#include "desktop/WinHandles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

TFontFace& Font()
{
    static TFontFace Face;
    return Face;
}

unsigned WindowsMajorVersion()
{
    OSVERSIONINFOA Info{};
    Info.dwOSVersionInfoSize = sizeof(Info);
    return GetVersionExA(&Info) ? Info.dwMajorVersion : 0;
}

int CALLBACK AddFontName(const LOGFONTA* Font, const TEXTMETRICA*, DWORD, LPARAM Param)
{
    // Each family comes once per character set.
    auto* Names = reinterpret_cast<std::vector<std::string>*>(Param);
    if (Names->empty() || Names->back() != Font->lfFaceName)
        Names->push_back(Font->lfFaceName);
    return 1;
}

std::vector<std::string> ScreenFontNames()
{
    std::vector<std::string> Names;
    TWindowDC Screen(nullptr);
    LOGFONTA Filter{};
    Filter.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(Screen.Get(), &Filter, AddFontName, reinterpret_cast<LPARAM>(&Names), 0);
    return Names;
}

// A hidden window that only lends its device context.
HWND CreateUtilityWindow()
{
    return CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The height of "0" in MS Sans Serif 8 at the screen's pixels per inch.
// Released in reverse order: font, device context, window.
int MeasureTextHeight()
{
    const TOwnedWindow Window(CreateUtilityWindow());
    TWindowDC DC(Window.Get());
    const int Height = -MulDiv(11, GetDeviceCaps(DC.Get(), LOGPIXELSY), 96);
    TFont Sans(CreateFontA(Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH, "MS Sans Serif"));
    TSelectObject Select(DC.Get(), Sans.Get());
    SIZE Size{};
    GetTextExtentPoint32A(DC.Get(), "0", 1, &Size);
    return Size.cy;
}

TTextHeightMeasure Measure = MeasureTextHeight;
int ReferenceTextHeight = 0;

}  // namespace

const TFontFace& UIFont()
{
    [[maybe_unused]] static const bool Chosen = (ChooseUIFont(), true);
    return Font();
}

void ChooseUIFont()
{
    Font() = ChooseUIFontFace(WindowsMajorVersion(), ScreenFontNames());
}

int ScaleByTextHeight(int Value)
{
    if (ReferenceTextHeight == 0)
        ReferenceTextHeight = Measure();
    // int32 arithmetic: a product out of range wraps instead of being undefined.
    const auto Product = static_cast<int32_t>(static_cast<uint32_t>(Value) *
                                              static_cast<uint32_t>(ReferenceTextHeight));
    return Product / 13;
}

TTextHeightMeasure SetTextHeightMeasure(TTextHeightMeasure Replacement)
{
    const TTextHeightMeasure Previous = Measure;
    Measure = Replacement ? Replacement : MeasureTextHeight;
    return Previous;
}
