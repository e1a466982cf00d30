/*
 * Builds the wanted face from the version alone, then keeps it only if the font list holds its
 * name.
 */
#include "ui/UIFontChoice.h"

#include "common/PathUtils.h"

#include <algorithm>

TFontFace ChooseUIFontFace(unsigned MajorVersion, const std::vector<std::string>& ScreenFonts)
{
    TFontFace Wanted;
    // Version 0, which WindowsMajorVersion gives on failure, lands here too and asks for Tahoma.
    if (MajorVersion < 6) {
        Wanted.Name = "Tahoma";
        Wanted.Size = 8;
    } else {
        Wanted.Name = "Segoe UI";
        Wanted.Size = 9;
    }
    const bool Installed =
        std::any_of(ScreenFonts.begin(), ScreenFonts.end(),
                    [&](const std::string& Font) { return SameTextAscii(Font, Wanted.Name); });
    return Installed ? Wanted : TFontFace();
}
