// The face and size of the program's UI font for a Windows version.
#pragma once

#include <string>
#include <vector>

// A new font's defaults are those of the wizard window's designed font.
struct TFontFace {
    std::string Name = "MS Sans Serif";
    int Size = 8;
};

// Windows 5.x: Tahoma 8; 6.0 and later: Segoe UI 9. When that face is not
// among ScreenFonts (names compared ignoring ASCII case), the default stays.
TFontFace ChooseUIFontFace(unsigned MajorVersion, const std::vector<std::string>& ScreenFonts);
