// Finds and works the windows of a program under test from outside its
// thread: another thread of the same test program or the ui_driver process.
// Waits poll until the window is there, up to a timeout; input is posted, so
// a click that opens another modal dialog does not block the driver.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Calls Done every 20 ms until it is true or TimeoutMs has passed; returns
// whether it became true.
template <class F>
bool PollUntil(DWORD TimeoutMs, F Done)
{
    const DWORD Start = GetTickCount();
    while (!Done()) {
        if (GetTickCount() - Start >= TimeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

// Which top-level windows a search finds: those captioned Title, or with a
// caption that ends in it; Unowned leaves out the windows that another one
// owns, such as a program's message boxes that carry its own caption.
struct TWindowQuery {
    std::string Title;
    bool TitleIsSuffix = false;
    bool Unowned = false;
};

// The first visible top-level window captioned Title (of process ProcessId
// when given), or nullptr when none appears within TimeoutMs.
HWND WaitForWindow(const std::string& Title, DWORD TimeoutMs, DWORD ProcessId = 0);
// The first visible top-level window that Query finds, as above.
HWND WaitForWindow(const TWindowQuery& Query, DWORD TimeoutMs, DWORD ProcessId = 0);
// A visible window that Owner owns, such as a message box it shows, or nullptr.
HWND FindOwnedWindow(HWND Owner);
// Whether Window and its children have no part left to paint within TimeoutMs.
bool WaitUntilPainted(HWND Window, DWORD TimeoutMs);
// Whether Window is gone or hidden within TimeoutMs.
bool WaitUntilClosed(HWND Window, DWORD TimeoutMs);

// The text of a control of any process.
std::string ControlText(HWND Control);
// The window class name of a control, such as "Static" or "Button".
std::string ControlClass(HWND Control);
// The child windows of Window, descendants included, in window order.
std::vector<HWND> Children(HWND Window);
// The texts of Window's visible text statics, in window order, CR LF as LF.
std::vector<std::string> StaticTexts(HWND Window);

// Whether Control is of the window class Class ("Edit"), in any letter case.
bool IsOfClass(HWND Control, const char* Class);
// The control that has the focus in Window's thread, or nullptr.
HWND FocusedControl(HWND Window);
// The visible button or check box of Window captioned Caption ("&No"), or nullptr.
HWND FindButton(HWND Window, const std::string& Caption);
// The visible edit box of Window that has the focus, else its first visible one.
HWND FindVisibleEdit(HWND Window);
// What Window shows, a line per visible control in window order: "text ...",
// "edit ...", "check [x] ...", "button ..." (with " (disabled)" where it is),
// then "focus: " and the focused control's kind and text.
std::vector<std::string> DescribeWindow(HWND Window);
// Sets the text of a control of any process.
bool SetControlText(HWND Control, const std::string& Text);

// Clicks Button as the mouse would.
void ClickButton(HWND Button);
// Alt and Letter, as for a mnemonic, in the control of Window that has the
// focus (Window itself when none has).
void PressMnemonic(HWND Window, char Letter);
// Presses and releases the key Vk in the control of Window that has the focus
// (Window itself when none has).
void PressKey(HWND Window, UINT Vk);
