// The message dialog as users meet it: a real dialog under Wine, looked at and
// answered from a second thread with the ui_driver's functions while the test
// thread waits in MessageDlg.
#include "UiDriver.h"
#include "desktop/MessageDialog.h"
#include "desktop/WinHandles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// Shows real message dialogs and answers them from a driver thread, because MessageDlg blocks its
// caller until the dialog ends. ShowAndAnswer starts the driver, which waits for the window by
// title, records it through Inspect, runs the test's answer and waits for the close. If one of
// these waits fails, it posts WM_CLOSE to the test thread's windows so that MessageDlg can return.
// The view is read only after the driver has been joined, so it needs no lock. The limit applies
// to each wait separately.
const DWORD TimeoutMs = 20000;

// What the driver thread saw of the dialog.
struct TDialogView {
    // Stays false when the driver never got to look at the dialog; the other fields then hold just
    // their defaults, so tests check this one first.
    bool Found = false;
    std::string Text;
    HICON Icon = nullptr;
    std::vector<std::string> Buttons;
    std::string DefaultButton, FocusedButton;
    RECT Frame{};
    int TextWidth = 0, TextHeight = 0;    // the static text control
    int NeededHeight = 0, LineHeight = 0;  // its text, wrapped at its width, in its font
    // Both start as true, and Inspect changes them only when it finds a control out of place.
    bool ChildrenInside = true, ButtonsBelowText = true;
    bool Active = false;  // the foreground window, which gets the keyboard
};

// Screen coordinates give the dialog, its client area and its children one common origin, so their
// edges can be compared directly.
RECT ScreenRect(HWND Window)
{
    RECT R;
    GetWindowRect(Window, &R);
    return R;
}

// Runs on the driver thread. The messages it sends are answered by the dialog's own thread, which
// works only while MessageDlg is processing messages there.
TDialogView Inspect(HWND Dialog)
{
    TDialogView View;
    View.Found = true;
    View.Frame = ScreenRect(Dialog);
    View.Active = GetForegroundWindow() == Dialog;
    RECT Client;
    GetClientRect(Dialog, &Client);
    // A RECT is passed as two points, so one call converts both corners from client to screen
    // coordinates.
    MapWindowPoints(Dialog, nullptr, reinterpret_cast<POINT*>(&Client), 2);
    // The low word holds the identifier; the high word only says that there is one.
    const DWORD DefId = LOWORD(SendMessageA(Dialog, DM_GETDEFID, 0, 0));
    GUITHREADINFO Gui{};
    Gui.cbSize = sizeof(Gui);
    // GetFocus would report on the calling thread, which is the driver, so the focus is asked of
    // the dialog's thread. The call fails unless cbSize is set first.
    GetGUIThreadInfo(GetWindowThreadProcessId(Dialog, nullptr), &Gui);
    // The start values are the far ends, so the first button found sets ButtonsTop and later ones
    // can only raise it on the screen.
    LONG TextBottom = 0, ButtonsTop = LONG_MAX;
    for (HWND Child : Children(Dialog)) {
        const RECT R = ScreenRect(Child);
        if (R.left < Client.left || R.top < Client.top || R.right > Client.right || R.bottom > Client.bottom)
            View.ChildrenInside = false;
        const std::string Class = ControlClass(Child);
        if (Class == "Button") {
            View.Buttons.push_back(ControlText(Child));
            // The dialog's default identifier and the button's style are held separately. Both
            // must agree, or Enter and the drawn border could point to different buttons.
            if (static_cast<DWORD>(GetDlgCtrlID(Child)) == DefId &&
                (GetWindowLongPtrA(Child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                View.DefaultButton = ControlText(Child);
            if (Child == Gui.hwndFocus)
                View.FocusedButton = ControlText(Child);
            ButtonsTop = std::min(ButtonsTop, R.top);
        } else if ((GetWindowLongPtrA(Child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            View.Icon = reinterpret_cast<HICON>(SendMessageA(Child, STM_GETICON, 0, 0));
        } else {
            // A child that is neither a button nor an icon is taken for the text control, so the
            // dialog may have only one such child.
            View.Text = ControlText(Child);
            View.TextWidth = R.right - R.left;
            View.TextHeight = R.bottom - R.top;
            TextBottom = R.bottom;
            TWindowDC DC(Child);
            // A window's DC starts with the system font, so the control's own font has to be
            // selected before measuring. Declared after DC, this object is destroyed before it.
            TSelectObject Font(DC.Get(), reinterpret_cast<HGDIOBJ>(SendMessageA(Child, WM_GETFONT, 0, 0)));
            TEXTMETRICA Metrics{};
            GetTextMetricsA(DC.Get(), &Metrics);
            View.LineHeight = Metrics.tmHeight;
            // With DT_CALCRECT nothing is drawn: the width given here sets where lines wrap, and
            // the bottom edge moves to fit the text. As the top is 0, the bottom is the height.
            RECT Needed{0, 0, View.TextWidth, 0};
            DrawTextA(DC.Get(), View.Text.c_str(), -1, &Needed,
                      DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            View.NeededHeight = Needed.bottom;
        }
    }
    View.ButtonsBelowText = ButtonsTop >= TextBottom;
    return View;
}

// Ends every window of Thread that is still up, so that a test whose driver
// failed comes back from MessageDlg instead of hanging.
BOOL CALLBACK PostClose(HWND Window, LPARAM)
{
    // Posted and not sent, so the driver does not wait for a thread that may be stuck.
    PostMessageA(Window, WM_CLOSE, 0, 0);
    // TRUE continues the enumeration with the next window.
    return TRUE;
}

void CloseWindowsOf(DWORD Thread)
{
    EnumThreadWindows(Thread, PostClose, 0);
}

// Shows the dialog on this thread; Answer works it from a driver thread
// after the dialog titled Title has been looked at.
TModalResult ShowAndAnswer(const std::string& Text, TMsgDlgType Type, const std::string& Title,
                           const std::function<void(HWND)>& Answer, TDialogView& View)
{
    // Taken out here because the same call inside the lambda would give the driver's identifier.
    const DWORD Self = GetCurrentThreadId();
    std::thread Driver([&] {
        HWND Dialog = WaitForWindow(Title, TimeoutMs, GetCurrentProcessId());
        if (Dialog && WaitUntilPainted(Dialog, TimeoutMs)) {
            View = Inspect(Dialog);
            Answer(Dialog);
            // Only a dialog seen to close ends the driver here; a failed wait falls through to the
            // forced close below.
            if (WaitUntilClosed(Dialog, TimeoutMs))
                return;
        }
        CloseWindowsOf(Self);
    });
    const TModalResult Result = MessageDlg(Text, Type);
    // The driver holds references to View, Answer and locals of this function, so it must end
    // before the function returns.
    Driver.join();
    return Result;
}

// Makes failed comparisons print words instead of enum values. Whatever is not listed comes out as
// "Ok".
const char* Name(TModalResult R)
{
    switch (R) {
    case TModalResult::Yes: return "Yes";
    case TModalResult::No: return "No";
    case TModalResult::Retry: return "Retry";
    case TModalResult::Cancel: return "Cancel";
    default: return "Ok";
    }
}

struct TKindCase {
    TMsgDlgType Type;
    const char* Title;
    LPCSTR Icon;
    // In the order of the dialog's child windows, with the default button first and the ampersands
    // of the shortcut keys kept.
    std::vector<std::string> Buttons;
    TModalResult Enter;
};

class MessageDialogKind : public ::testing::TestWithParam<TKindCase> {};

TEST_P(MessageDialogKind, LooksAsItsKindAndEnterGivesTheDefault)
{
    const TKindCase& Case = GetParam();
    TDialogView View;
    const TModalResult Result = ShowAndAnswer(
        "First line\rSecond line", Case.Type, Case.Title, [](HWND D) { PressKey(D, VK_RETURN); }, View);
    // Stops the test here, since the checks below would only compare defaults.
    ASSERT_TRUE(View.Found) << "no window titled " << Case.Title;
    // Icons loaded with a null instance are shared by the system, so the same icon has the same
    // handle.
    EXPECT_EQ(View.Icon, LoadIconA(nullptr, Case.Icon));
    EXPECT_EQ(View.Buttons, Case.Buttons);
    EXPECT_EQ(View.DefaultButton, Case.Buttons.front());
    EXPECT_EQ(View.FocusedButton, Case.Buttons.front());
    EXPECT_TRUE(View.Active);
    EXPECT_EQ(View.Text, "First line\r\nSecond line");
    // This compares pointers, which is enough: both come from Name, where equal results return the
    // same literal.
    EXPECT_EQ(Name(Result), Name(Case.Enter));
    // Centred on the screen.
    const int Width = View.Frame.right - View.Frame.left, Height = View.Frame.bottom - View.Frame.top;
    // One pixel of tolerance allows for halving an odd remainder: 1024 - 301 = 723 gives 361 or
    // 362, depending on the rounding.
    EXPECT_NEAR(View.Frame.left, (GetSystemMetrics(SM_CXSCREEN) - Width) / 2, 1);
    EXPECT_NEAR(View.Frame.top, (GetSystemMetrics(SM_CYSCREEN) - Height) / 2, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageDialogKind,
    ::testing::Values(
        TKindCase{TMsgDlgType::Warning, "Warning", IDI_WARNING, {"OK"}, TModalResult::Ok},
        TKindCase{TMsgDlgType::Information, "Information", IDI_INFORMATION, {"OK"}, TModalResult::Ok},
        TKindCase{TMsgDlgType::Confirmation, "Confirm", IDI_QUESTION, {"&Yes", "&No"}, TModalResult::Yes},
        TKindCase{TMsgDlgType::RetryCancel, "Warning", IDI_WARNING, {"&Retry", "Cancel"}, TModalResult::Retry}));

struct TAnswerCase {
    const char* Name;
    TMsgDlgType Type;
    const char* Title;
    std::function<void(HWND)> Answer;
    TModalResult Expected;
};

// Posts the command that the close box of a title bar produces. The driver goes on at once to wait
// for the window to close.
void CloseBox(HWND Dialog)
{
    PostMessageA(Dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

TEST(MessageDialog, AnswersByKeyButtonAndCloseBox)
{
    // Escape and the close box must agree for each kind: No for a confirmation, Ok where OK is the
    // only button, and Cancel for RetryCancel.
    const TAnswerCase Cases[] = {
        {"Escape on a confirmation", TMsgDlgType::Confirmation, "Confirm",
         [](HWND D) { PressKey(D, VK_ESCAPE); }, TModalResult::No},
        {"the close box of a confirmation", TMsgDlgType::Confirmation, "Confirm", CloseBox,
         TModalResult::No},
        {"a click on &No", TMsgDlgType::Confirmation, "Confirm",
         [](HWND D) { ClickButton(FindButton(D, "&No")); }, TModalResult::No},
        {"a click on &Yes", TMsgDlgType::Confirmation, "Confirm",
         [](HWND D) { ClickButton(FindButton(D, "&Yes")); }, TModalResult::Yes},
        {"Escape on a warning", TMsgDlgType::Warning, "Warning",
         [](HWND D) { PressKey(D, VK_ESCAPE); }, TModalResult::Ok},
        {"the close box of an information", TMsgDlgType::Information, "Information", CloseBox,
         TModalResult::Ok},
        {"Escape on files in use", TMsgDlgType::RetryCancel, "Warning",
         [](HWND D) { PressKey(D, VK_ESCAPE); }, TModalResult::Cancel},
        {"the close box of files in use", TMsgDlgType::RetryCancel, "Warning", CloseBox, TModalResult::Cancel},
        {"a click on Cancel", TMsgDlgType::RetryCancel, "Warning",
         [](HWND D) { ClickButton(FindButton(D, "Cancel")); }, TModalResult::Cancel},
        {"a click on &Retry", TMsgDlgType::RetryCancel, "Warning",
         [](HWND D) { ClickButton(FindButton(D, "&Retry")); }, TModalResult::Retry},
    };
    for (const TAnswerCase& Case : Cases) {
        TDialogView View;
        const TModalResult Result = ShowAndAnswer("Question?", Case.Type, Case.Title, Case.Answer, View);
        // Only an expectation, so one failed case does not keep the others from running.
        EXPECT_TRUE(View.Found) << Case.Name;
        EXPECT_STREQ(Name(Result), Name(Case.Expected)) << Case.Name;
    }
}

TEST(MessageDialog, BreaksLinesAtCrAndFitsItsText)
{
    const std::string Long =
        "Uninstallation successfully completed.\r\rSome items could not be removed. You should "
        "manually \rremove items related to Brindle Echo Deluxe Edition With A Very Long Product "
        "Name That Does Not Fit On One Line Of Half The Screen.";
    // A lone CR becomes CR LF, while an existing CR LF stays as it is and is not doubled. In
    // "a\r\rb\r" the empty line in the middle counts but the final break adds none, which makes 3
    // lines.
    struct {
        std::string Text, Shown;
        int Lines;  // 0: wrapped, at least 5
    } Cases[] = {
        {"a\rb", "a\r\nb", 2},
        {"a\r\nb", "a\r\nb", 2},
        {"a\r\rb\r", "a\r\n\r\nb\r\n", 3},
        {"One line only", "One line only", 1},
        {Long, "Uninstallation successfully completed.\r\n\r\nSome items could not be removed. "
               "You should manually \r\nremove items related to Brindle Echo Deluxe Edition With "
               "A Very Long Product Name That Does Not Fit On One Line Of Half The Screen.",
         0},
    };
    for (const auto& Case : Cases) {
        TDialogView View;
        ShowAndAnswer(Case.Text, TMsgDlgType::Information, "Information",
                      [](HWND D) { PressKey(D, VK_RETURN); }, View);
        ASSERT_TRUE(View.Found) << Case.Shown;
        EXPECT_EQ(View.Text, Case.Shown);
        // The control must be at least as high as its wrapped text, or the last lines would be cut
        // off.
        EXPECT_LE(View.NeededHeight, View.TextHeight) << Case.Shown;
        if (Case.Lines)
            EXPECT_EQ(View.NeededHeight, Case.Lines * View.LineHeight) << Case.Shown;
        else
            EXPECT_GE(View.NeededHeight, 5 * View.LineHeight) << "wraps at half the screen";
        EXPECT_LE(View.TextWidth, GetSystemMetrics(SM_CXSCREEN) / 2) << Case.Shown;
        EXPECT_TRUE(View.ChildrenInside) << Case.Shown;
        EXPECT_TRUE(View.ButtonsBelowText) << Case.Shown;
    }
}

TEST(MessageDialog, IsModalToItsOwner)
{
    // The deleter destroys the owner however the test ends. The STATIC class is predefined, so no
    // window class has to be registered.
    const std::unique_ptr<std::remove_pointer_t<HWND>, decltype(&DestroyWindow)> OwnerWindow(
        CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr),
        DestroyWindow);
    HWND Owner = OwnerWindow.get();
    ASSERT_NE(Owner, nullptr);
    // Starts with the value the test rejects, so a driver that never saw the dialog makes it fail.
    bool OwnerEnabled = true;
    HWND DialogOwner = nullptr;
    const DWORD Self = GetCurrentThreadId();
    std::thread Driver([&] {
        if (HWND Dialog = WaitForWindow("Confirm", TimeoutMs, GetCurrentProcessId())) {
            // Has to be read while the dialog is up, because the owner is enabled again by the
            // time MessageDlg returns.
            OwnerEnabled = IsWindowEnabled(Owner) != FALSE;
            DialogOwner = GetWindow(Dialog, GW_OWNER);
            PressKey(Dialog, VK_ESCAPE);
            if (WaitUntilClosed(Dialog, TimeoutMs))
                return;
        }
        CloseWindowsOf(Self);
    });
    const TModalResult Result = MessageDlg("Owned?", TMsgDlgType::Confirmation, Owner);
    Driver.join();
    EXPECT_EQ(DialogOwner, Owner);
    EXPECT_FALSE(OwnerEnabled);
    EXPECT_TRUE(IsWindowEnabled(Owner));
    EXPECT_STREQ(Name(Result), "No");
}

}  // namespace
