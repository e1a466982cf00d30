/*
 * Checks the font name and size that ChooseUIFontFace picks from a major version number and a list
 * of font names, one test for each row of FontCases.
 */
#include "ui/UIFontChoice.h"

#include <gtest/gtest.h>

namespace {

struct TFontCase {
    unsigned Major;
    std::vector<std::string> ScreenFonts;
    const char* Name;
    int Size;
};

// Version 5 passes over Segoe UI, and 6 and 10 do not fall back to Tahoma. Names match whole, in
// any case.
const TFontCase FontCases[] = {
    {5, {"Arial", "Tahoma", "Segoe UI"}, "Tahoma", 8},
    {5, {"TAHOMA"}, "Tahoma", 8},  // the chosen name is the wanted one, not the list's
    {5, {"Segoe UI"}, "MS Sans Serif", 8},
    {6, {"Tahoma", "Segoe UI"}, "Segoe UI", 9},
    {10, {"segoe ui"}, "Segoe UI", 9},
    {6, {"Tahoma", "Segoe UI Light", "Segoe"}, "MS Sans Serif", 8},
    {10, {}, "MS Sans Serif", 8},
};

class UIFontChoice : public testing::TestWithParam<TFontCase> {};

TEST_P(UIFontChoice, FaceForVersionAndFonts)
{
    const TFontCase& Case = GetParam();
    const TFontFace Face = ChooseUIFontFace(Case.Major, Case.ScreenFonts);
    EXPECT_EQ(Face.Name, Case.Name);
    EXPECT_EQ(Face.Size, Case.Size);
}

INSTANTIATE_TEST_SUITE_P(Cases, UIFontChoice, testing::ValuesIn(FontCases));

}  // namespace
