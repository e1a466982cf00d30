// The window layer under Wine: fonts as the UI font replaces the designed
// one, check boxes and their click handlers, the page container.
#include "ui/Forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Asks the window itself for its font, so the tests see what is drawn with and not what the
// control's fields say. Font starts zeroed: if no font is set, the comparisons that follow fail on
// empty values.
LOGFONTA FontOf(const TControl& Control)
{
    LOGFONTA Font{};
    const auto Handle = reinterpret_cast<HFONT>(SendMessageA(Control.Handle(), WM_GETFONT, 0, 0));
    EXPECT_NE(Handle, nullptr);
    GetObjectA(Handle, sizeof(Font), &Font);
    return Font;
}

// A negative height asks for the size of the characters without internal leading. At 96 dots per
// inch, 9 points give -12 and 10 points give -13, as MulDiv rounds 13.33.
int PixelHeight(int Points)
{
    HDC Screen = GetDC(nullptr);
    const int Height = -MulDiv(Points, GetDeviceCaps(Screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, Screen);
    return Height;
}

TEST(Forms, TheNewFaceReplacesTheDesignedOneButNotOwnFonts)
{
    TForm Form;
    Form.CreateForm("Fonts", 200, 100);
    TControl& Plain = Form.AddLabel(Form, TDesignRect{0, 0, 100, 16}, "Plain", TLabelKind::Plain);
    TControl& Heading = Form.AddLabel(Form, TDesignRect{0, 20, 100, 16}, "Heading", TLabelKind::Bold);
    TControl& Own = Form.AddLabel(Form, TDesignRect{0, 40, 100, 16}, "Own", TLabelKind::Plain);
    // This takes the label out of the form's font; the new face must then pass it by.
    Own.ParentFont = false;
    Own.Font = TFontStyle{"Courier New", 10, false};
    // Gives the controls their designed fonts first, so that ApplyFontFace has to replace fonts
    // already in use.
    Form.RealizeFonts();
    EXPECT_STREQ(FontOf(Plain).lfFaceName, "MS Sans Serif");

    ApplyFontFace(Form, "Tahoma", 9);

    struct TExpected {
        const TControl* Control;
        const char* Face;
        int Points;
        // The heading must stay bold: face and size change, the weight does not.
        LONG Weight;
    } const Cases[] = {
        {&Plain, "Tahoma", 9, FW_NORMAL},
        {&Heading, "Tahoma", 9, FW_BOLD},
        {&Own, "Courier New", 10, FW_NORMAL},
    };
    for (const TExpected& Case : Cases) {
        SCOPED_TRACE(Case.Control->Text());
        const LOGFONTA Font = FontOf(*Case.Control);
        EXPECT_STREQ(Font.lfFaceName, Case.Face);
        EXPECT_EQ(Font.lfHeight, PixelHeight(Case.Points));
        EXPECT_EQ(Font.lfWeight, Case.Weight);
    }
}

// Three calls make one click: false to false gives none, false to true gives one, true to true
// gives none.
TEST(Forms, SettingACheckBoxClicksOnlyWhenTheStateChanges)
{
    TForm Form;
    Form.CreateForm("Check", 200, 100);
    TCheckBox& Box = Form.AddCheckBox(Form, TDesignRect{0, 0, 100, 16}, "&Box");
    struct TClickCounter final : TClickListener {
        int Clicks = 0;
        void Click(TControl&) override { ++Clicks; }
    } Counter;
    // Attached before the first call, so that a click from setting the state the box already has
    // would be counted.
    Box.OnClick = &Counter;
    Box.SetChecked(false);
    EXPECT_EQ(Counter.Clicks, 0);
    Box.SetChecked(true);
    Box.SetChecked(true);
    EXPECT_EQ(Counter.Clicks, 1);
    EXPECT_TRUE(Box.Checked());
}

// With three pages the valid indexes are 0 to 2.
TEST(Forms, ThePageContainerShowsOnePageAndIgnoresOtherIndexes)
{
    TForm Form;
    Form.CreateForm("Pages", 200, 100);
    TNotebook& Notebook = Form.AddNotebook(Form, TDesignRect{0, 0, 200, 100}, 3);
    Notebook.SetPageIndex(1);
    // One past the last page, then one below the first: both must leave page 1 showing, neither
    // clamping to an end nor hiding every page.
    Notebook.SetPageIndex(3);
    Notebook.SetPageIndex(-1);
    EXPECT_EQ(Notebook.PageIndex(), 1);
    // The index alone is not enough; each page's own visibility has to agree with it.
    for (int I = 0; I < Notebook.PageCount(); ++I)
        EXPECT_EQ(Notebook.Page(I).Visible(), I == 1) << "page " << I;
}

}  // namespace
