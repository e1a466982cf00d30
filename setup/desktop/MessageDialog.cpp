/*
 * Shows a modal message box laid out at run time from an empty dialog template. MessageDlg
 * prepares the font and text and passes them by pointer to DialogProc, which has BuildDialog
 * measure the text, size the window and create the controls. A button, Escape or the close box
 * ends the dialog with a button id, which MessageDlg turns into its result. Text and font belong
 * to MessageDlg and must outlive the dialog.
 */
#include "desktop/MessageDialog.h"

#include "common/Exceptions.h"
#include "desktop/WinHandles.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

struct TButtonDef {
    int Id;
    const char* Caption;
};

// The first button of each list becomes the default and gets the focus, so the order here decides
// what Enter answers.
const TButtonDef OkButtons[] = {{IDOK, "OK"}};
const TButtonDef YesNoButtons[] = {{IDYES, "&Yes"}, {IDNO, "&No"}};
const TButtonDef RetryCancelButtons[] = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};

struct TDialogData {
    std::string Text;  // with CR LF line breaks, as the static control wants them
    TMsgDlgType Type;
    HFONT Font;
};

// The dialog's template holds no controls and no title: the controls are
// sized in pixels by the text in the dialog font when the dialog starts.
struct alignas(4) TEmptyTemplate {
    // Windows reads the three words directly behind the header, so their order and size are fixed.
    DLGTEMPLATE Header;
    WORD Menu;   // none
    WORD Class;  // the system dialog class
    WORD Title;  // empty
};
static_assert(offsetof(TEmptyTemplate, Menu) == sizeof(DLGTEMPLATE),
              "the arrays follow the header without a gap");

// The font of the system's message boxes, so the dialog looks like them.
HFONT CreateMessageFont()
{
    NONCLIENTMETRICSA Metrics{};
    Metrics.cbSize = sizeof(Metrics);
    // Windows checks cbSize and refuses a size it does not know; the stock dialog font then serves
    // as the pattern. Either way the caller receives a new font that it must delete.
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(Metrics), &Metrics, 0))
        if (HFONT Font = CreateFontIndirectA(&Metrics.lfMessageFont))
            return Font;
    LOGFONTA Fallback{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(Fallback), &Fallback);
    return CreateFontIndirectA(&Fallback);
}

const char* TitleOf(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::Warning:
    case TMsgDlgType::RetryCancel: return "Warning";
    case TMsgDlgType::Information: return "Information";
    case TMsgDlgType::Confirmation: return "Confirm";
    }
    return "";
}

LPCSTR IconOf(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::Warning:
    case TMsgDlgType::RetryCancel: return IDI_WARNING;
    case TMsgDlgType::Information: return IDI_INFORMATION;
    case TMsgDlgType::Confirmation: return IDI_QUESTION;
    }
    return IDI_WARNING;
}

// Escape and the close box.
int CancelAnswer(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::Confirmation: return IDNO;
    case TMsgDlgType::RetryCancel: return IDCANCEL;
    default: return IDOK;
    }
}

HWND CreateChild(HWND Dialog, const char* Class, const char* Text, DWORD Style, int Id,
                 const RECT& Bounds, HFONT Font)
{
    HWND Child = CreateWindowExA(0, Class, Text, WS_CHILD | WS_VISIBLE | Style, Bounds.left,
                                 Bounds.top, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top,
                                 Dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                 GetModuleHandleA(nullptr), nullptr);
    // The control only borrows the font and never deletes it.
    SendMessageA(Child, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return Child;
}

// Lays out icon, text and buttons in dialog units of the dialog font (the
// classic message box proportions), sizes the dialog around them and centres
// it on the screen. Returns the default button.
HWND BuildDialog(HWND Dialog, const TDialogData& Data)
{
    SetWindowTextA(Dialog, TitleOf(Data.Type));

    TWindowDC DC(Dialog);
    // Must precede the measuring, which uses the selected font. Declared after DC, it is destroyed
    // first and puts the old font back before the context is released.
    TSelectObject Select(DC.Get(), Data.Font);
    TEXTMETRICA Metrics{};
    GetTextMetricsA(DC.Get(), &Metrics);
    SIZE Alphabet{};
    GetTextExtentPoint32A(DC.Get(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                          &Alphabet);
    // The average letter width, rounded: 52 letters of 338 pixels give 338 / 26 = 13, then 14 / 2
    // = 7. A horizontal dialog unit is a quarter of this, a vertical one an eighth of the font
    // height; with UnitX 6, Dx(50) is 75 pixels.
    const int UnitX = (Alphabet.cx / 26 + 1) / 2, UnitY = Metrics.tmHeight;
    auto Dx = [UnitX](int N) { return MulDiv(N, UnitX, 4); };
    auto Dy = [UnitY](int N) { return MulDiv(N, UnitY, 8); };

    const int ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Lines wrap at half the screen width, as the static control will wrap them.
    RECT TextRect{0, 0, ScreenWidth / 2, 0};
    // Draws nothing, but sets the rectangle to the size the text needs. DT_NOPREFIX matches
    // SS_NOPREFIX below: an "&" in the text is shown and measured as a character.
    DrawTextA(DC.Get(), Data.Text.c_str(), -1, &TextRect,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    const int TextWidth = TextRect.right, TextHeight = TextRect.bottom;

    const TButtonDef* Buttons = OkButtons;
    int ButtonCount = 1;
    if (Data.Type == TMsgDlgType::Confirmation || Data.Type == TMsgDlgType::RetryCancel) {
        Buttons = Data.Type == TMsgDlgType::Confirmation ? YesNoButtons : RetryCancelButtons;
        ButtonCount = 2;
    }

    const int IconWidth = GetSystemMetrics(SM_CXICON), IconHeight = GetSystemMetrics(SM_CYICON);
    const int MarginX = Dx(8), MarginY = Dy(8), SpacingX = Dx(10), SpacingY = Dy(10);
    const int ButtonWidth = Dx(50), ButtonHeight = Dy(14), ButtonGap = Dx(4);
    const int ButtonsWidth = ButtonCount * ButtonWidth + (ButtonCount - 1) * ButtonGap;
    // With a short text the button row sets the width, so that the buttons never reach past the
    // margins.
    const int ContentWidth = std::max(IconWidth + SpacingX + TextWidth, ButtonsWidth);
    const int ContentHeight = std::max(IconHeight, TextHeight);
    const int ClientWidth = ContentWidth + 2 * MarginX;
    const int ClientHeight = MarginY + ContentHeight + SpacingY + ButtonHeight + MarginY;

    RECT Frame{0, 0, ClientWidth, ClientHeight};
    // The sizes so far are of the client area; this adds caption and borders. Left and top turn
    // negative, hence the differences below.
    AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongPtrA(Dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(Dialog, GWL_EXSTYLE)));
    const int Width = Frame.right - Frame.left, Height = Frame.bottom - Frame.top;
    SetWindowPos(Dialog, nullptr, (ScreenWidth - Width) / 2, (ScreenHeight - Height) / 2, Width,
                 Height, SWP_NOZORDER | SWP_NOACTIVATE);

    HWND Icon = CreateChild(Dialog, "STATIC", nullptr, SS_ICON, -1,
                            RECT{MarginX, MarginY, MarginX + IconWidth, MarginY + IconHeight},
                            Data.Font);
    SendMessageA(Icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IconOf(Data.Type))), 0);
    const int TextLeft = MarginX + IconWidth + SpacingX;
    CreateChild(Dialog, "STATIC", Data.Text.c_str(), SS_LEFT | SS_NOPREFIX, -1,
                RECT{TextLeft, MarginY, TextLeft + TextWidth, MarginY + TextHeight}, Data.Font);

    HWND Default = nullptr;
    int Left = (ClientWidth - ButtonsWidth) / 2;
    const int Top = ClientHeight - MarginY - ButtonHeight;
    for (int I = 0; I < ButtonCount; ++I) {
        // Only the first button opens a group, so the arrow keys move among all the buttons.
        const DWORD Style = WS_TABSTOP | (I == 0 ? WS_GROUP | BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND Button = CreateChild(Dialog, "BUTTON", Buttons[I].Caption, Style, Buttons[I].Id,
                                  RECT{Left, Top, Left + ButtonWidth, Top + ButtonHeight}, Data.Font);
        if (I == 0)
            Default = Button;
        Left += ButtonWidth + ButtonGap;
    }
    // Tells the dialog which id Enter sends when no push button has the focus.
    SendMessageA(Dialog, DM_SETDEFID, static_cast<WPARAM>(Buttons[0].Id), 0);
    return Default;
}

INT_PTR CALLBACK DialogProc(HWND Dialog, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_INITDIALOG: {
        const auto* Data = reinterpret_cast<const TDialogData*>(LParam);
        // Kept for the later messages, which do not bring the pointer. It is stored before the
        // controls are created and stays valid because MessageDlg waits until the dialog ends.
        SetWindowLongPtrA(Dialog, DWLP_USER, LParam);
        SetFocus(BuildDialog(Dialog, *Data));
        return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
        const auto* Data = reinterpret_cast<const TDialogData*>(GetWindowLongPtrA(Dialog, DWLP_USER));
        const int Id = LOWORD(WParam);
        // Windows sends IDCANCEL for Escape even when no button has that id, so a confirmation
        // ends with IDNO here. The Cancel button of RetryCancel takes the same way and keeps its
        // id.
        if (Id == IDCANCEL)
            EndDialog(Dialog, CancelAnswer(Data->Type));
        else if (Id == IDOK || Id == IDYES || Id == IDNO || Id == IDRETRY)
            EndDialog(Dialog, Id);
        return TRUE;
    }
    case WM_CLOSE: {
        const auto* Data = reinterpret_cast<const TDialogData*>(GetWindowLongPtrA(Dialog, DWLP_USER));
        EndDialog(Dialog, CancelAnswer(Data->Type));
        return TRUE;
    }
    }
    return FALSE;
}

}  // namespace

std::string WithCrLf(const std::string& Text)
{
    std::string Result;
    Result.reserve(Text.size() + 8);
    for (std::size_t I = 0; I < Text.size(); ++I) {
        Result += Text[I];
        // "a\rb" becomes "a\r\nb", and a "\r" at the very end gets its "\n" too. A lone "\n" is
        // left alone, and converting a text twice changes nothing more.
        if (Text[I] == '\r' && (I + 1 == Text.size() || Text[I + 1] != '\n'))
            Result += '\n';
    }
    return Result;
}

TModalResult MessageDlg(const std::string& Text, TMsgDlgType Type, HWND Owner)
{
    const TFont Font(CreateMessageFont());
    const TDialogData Data{WithCrLf(Text), Type, Font.Get()};
    TEmptyTemplate Template{};
    // WS_VISIBLE is left out: Windows shows a modal dialog after WM_INITDIALOG, when the layout is
    // finished.
    Template.Header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
    const INT_PTR Answer =
        DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &Template.Header, Owner, DialogProc,
                                reinterpret_cast<LPARAM>(&Data));
    switch (Answer) {
    case IDYES: return TModalResult::Yes;
    case IDNO: return TModalResult::No;
    case IDOK: return TModalResult::Ok;
    case IDRETRY: return TModalResult::Retry;
    case IDCANCEL: return TModalResult::Cancel;
    }
    // Reached when the call returns -1 or 0, its failure values, which are no button's id.
    throw Exception("Cannot create the message dialog (error " + std::to_string(GetLastError()) + ")");
}
