/*
 * Finds windows, reads their controls and sends them input by way of window messages. A search
 * passes a local struct through the LPARAM of an enumeration callback, and the waits repeat their
 * check through PollUntil. Control texts are read with a time limit, and a failed read looks like
 * an empty text. Clicks and keys are posted and return before the target has handled them, so a
 * caller has to wait for their effect before reading the window again. Nothing is remembered
 * between calls.
 */
#include "UiDriver.h"

#include "common/TextUtils.h"

namespace {

// The limit holds for one message, not for a whole call: ControlText sends two and can take twice
// as long. PollUntil looks at the clock only between checks, so a check that sends a message can
// overrun the caller's timeout by this much.
const UINT SendTimeoutMs = 5000;

// Carries a search into MatchTitle and its result back. A ProcessId of 0 accepts every process,
// and Found stays null until a window matches. Query is only borrowed, for the length of the
// enumeration.
struct TSearch {
    const TWindowQuery* Query;
    DWORD ProcessId;
    HWND Found;
};

// The sizes are compared first because the subtraction is unsigned: for "ab" and "abc", 2 - 3
// would wrap to a huge position and compare would throw.
bool EndsWith(const std::string& Text, const std::string& Suffix)
{
    return Text.size() >= Suffix.size() && Text.compare(Text.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

// Returning TRUE moves on to the next window and FALSE ends the enumeration, so the first match is
// the one kept.
BOOL CALLBACK MatchTitle(HWND Window, LPARAM Param)
{
    auto* Search = reinterpret_cast<TSearch*>(Param);
    if (!IsWindowVisible(Window))
        return TRUE;
    DWORD Pid = 0;
    GetWindowThreadProcessId(Window, &Pid);
    if (Search->ProcessId && Pid != Search->ProcessId)
        return TRUE;
    const TWindowQuery& Query = *Search->Query;
    if (Query.Unowned && GetWindow(Window, GW_OWNER))
        return TRUE;
    // At most 511 characters of a caption take part in the comparison; the last place is for the
    // terminator.
    char Text[512];
    const int Length = GetWindowTextA(Window, Text, sizeof(Text));
    const std::string Caption(Text, Length > 0 ? Length : 0);
    if (Query.TitleIsSuffix ? !EndsWith(Caption, Query.Title) : Caption != Query.Title)
        return TRUE;
    Search->Found = Window;
    return FALSE;
}

struct TOwnedSearch {
    HWND Owner;
    HWND Found;
};

// Owner has to be a real window. GetWindow gives null for a window without an owner, so a null
// Owner would match the first visible one of those.
BOOL CALLBACK MatchOwner(HWND Window, LPARAM Param)
{
    auto* Search = reinterpret_cast<TOwnedSearch*>(Param);
    if (!IsWindowVisible(Window) || GetWindow(Window, GW_OWNER) != Search->Owner)
        return TRUE;
    Search->Found = Window;
    return FALSE;
}

BOOL CALLBACK AddChild(HWND Window, LPARAM Param)
{
    reinterpret_cast<std::vector<HWND>*>(Param)->push_back(Window);
    return TRUE;
}

// With no rectangle and no erasing this only asks; the region stays pending for the window's own
// painting.
bool HasUpdateRegion(HWND Window)
{
    return GetUpdateRect(Window, nullptr, FALSE) != FALSE;
}

}  // namespace

HWND WaitForWindow(const std::string& Title, DWORD TimeoutMs, DWORD ProcessId)
{
    TWindowQuery Query;
    Query.Title = Title;
    return WaitForWindow(Query, TimeoutMs, ProcessId);
}

HWND WaitForWindow(const TWindowQuery& Query, DWORD TimeoutMs, DWORD ProcessId)
{
    TSearch Search{&Query, ProcessId, nullptr};
    PollUntil(TimeoutMs, [&] {
        // The return value is of no use here, since EnumWindows also reports FALSE when the
        // callback stops it at a match. Found tells the outcome.
        EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&Search));
        return Search.Found != nullptr;
    });
    return Search.Found;
}

HWND FindOwnedWindow(HWND Owner)
{
    TOwnedSearch Search{Owner, nullptr};
    EnumWindows(MatchOwner, reinterpret_cast<LPARAM>(&Search));
    return Search.Found;
}

bool WaitUntilPainted(HWND Window, DWORD TimeoutMs)
{
    return PollUntil(TimeoutMs, [&] {
        if (HasUpdateRegion(Window))
            return false;
        // The children are listed anew on each poll, so controls created during the wait are
        // checked too.
        for (HWND Child : Children(Window))
            if (HasUpdateRegion(Child))
                return false;
        // Once the window's thread answers, it has been back to its message
        // loop, where the painting reaches the screen.
        DWORD_PTR Ignored;
        // A send that times out yields 0 and counts as not painted yet, so polling goes on until
        // the caller's own timeout.
        return SendMessageTimeoutA(Window, WM_NULL, 0, 0, SMTO_NORMAL, SendTimeoutMs, &Ignored) != 0;
    });
}

bool WaitUntilClosed(HWND Window, DWORD TimeoutMs)
{
    return PollUntil(TimeoutMs, [&] { return !IsWindow(Window) || !IsWindowVisible(Window); });
}

std::string ControlText(HWND Control)
{
    // WM_GETTEXT, unlike GetWindowText, reads controls of other processes.
    DWORD_PTR Length = 0;
    if (!SendMessageTimeoutA(Control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, SendTimeoutMs, &Length))
        return "";
    // WM_GETTEXT counts the terminator in the buffer size but not in its result. "&No" has length
    // 3, gets a buffer of 4, and is cut back to the 3 characters copied. Text that grows between
    // the two messages is truncated to the buffer.
    std::string Text(Length + 1, '\0');
    DWORD_PTR Copied = 0;
    if (!SendMessageTimeoutA(Control, WM_GETTEXT, Text.size(), reinterpret_cast<LPARAM>(&Text[0]),
                             SMTO_NORMAL, SendTimeoutMs, &Copied))
        return "";
    Text.resize(Copied);
    return Text;
}

std::string ControlClass(HWND Control)
{
    char Name[64];
    const int Length = GetClassNameA(Control, Name, sizeof(Name));
    return std::string(Name, Length > 0 ? Length : 0);
}

std::vector<HWND> Children(HWND Window)
{
    std::vector<HWND> Result;
    EnumChildWindows(Window, AddChild, reinterpret_cast<LPARAM>(&Result));
    return Result;
}

std::vector<std::string> StaticTexts(HWND Window)
{
    std::vector<std::string> Texts;
    for (HWND Child : Children(Window)) {
        // The type bits hold one number rather than separate flags, so they are masked out and
        // compared whole. Icon and bitmap statics show a picture and are left out.
        const LONG_PTR Kind = GetWindowLongPtrA(Child, GWL_STYLE) & SS_TYPEMASK;
        if (IsOfClass(Child, "Static") && IsWindowVisible(Child) &&
            Kind != SS_ICON && Kind != SS_BITMAP)
            Texts.push_back(ReplaceAll(ControlText(Child), "\r\n", "\n"));
    }
    return Texts;
}

bool IsOfClass(HWND Control, const char* Class)
{
    return !lstrcmpiA(ControlClass(Control).c_str(), Class);
}

// GetFocus would know only the calling thread's focus; GetGUIThreadInfo can be asked about another
// thread. It fails unless cbSize is set beforehand.
HWND FocusedControl(HWND Window)
{
    GUITHREADINFO Info{};
    Info.cbSize = sizeof(Info);
    if (GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &Info))
        return Info.hwndFocus;
    return nullptr;
}

HWND FindButton(HWND Window, const std::string& Caption)
{
    for (HWND Child : Children(Window))
        if (IsWindowVisible(Child) && IsOfClass(Child, "Button") && ControlText(Child) == Caption)
            return Child;
    return nullptr;
}

HWND FindVisibleEdit(HWND Window)
{
    HWND Focus = FocusedControl(Window);
    if (Focus && IsOfClass(Focus, "Edit"))
        return Focus;
    for (HWND Child : Children(Window))
        if (IsWindowVisible(Child) && IsOfClass(Child, "Edit"))
            return Child;
    return nullptr;
}

namespace {

std::string Describe(HWND Control)
{
    const LONG_PTR Style = GetWindowLongPtrA(Control, GWL_STYLE);
    const std::string Text = ReplaceAll(ControlText(Control), "\r\n", "\n");
    if (IsOfClass(Control, "Static"))
        return "text " + Text;
    // A memo is cut to its first line to keep one line per control: "One\r\nTwo" gives "memo One".
    // Without a line break find returns npos and substr keeps the whole text.
    if (IsOfClass(Control, "Edit"))
        return Style & ES_MULTILINE ? "memo " + Text.substr(0, Text.find('\n')) : "edit " + Text;
    if (IsOfClass(Control, "Button")) {
        // Button kinds are numbers too. BS_GROUPBOX (7) contains the bit of BS_CHECKBOX (2), so a
        // plain bit test would take a group box for a check box.
        const LONG_PTR Kind = Style & BS_TYPEMASK;
        if (Kind == BS_CHECKBOX || Kind == BS_AUTOCHECKBOX) {
            // Starting from 0, which is BST_UNCHECKED, a timed-out query prints "[ ]", and so does
            // the indeterminate state.
            DWORD_PTR State = 0;
            SendMessageTimeoutA(Control, BM_GETCHECK, 0, 0, SMTO_NORMAL, SendTimeoutMs, &State);
            return std::string("check ") + (State == BST_CHECKED ? "[x] " : "[ ] ") + Text;
        }
        return "button " + Text;
    }
    // Reached only for the focus line, as DescribeWindow lists just the three classes above.
    return ControlClass(Control);
}

}  // namespace

std::vector<std::string> DescribeWindow(HWND Window)
{
    std::vector<std::string> Lines;
    for (HWND Child : Children(Window)) {
        if (IsWindowVisible(Child) &&
            (IsOfClass(Child, "Static") || IsOfClass(Child, "Edit") || IsOfClass(Child, "Button")))
            Lines.push_back(Describe(Child) + (IsWindowEnabled(Child) ? "" : " (disabled)"));
    }
    HWND Focus = FocusedControl(Window);
    // The focus belongs to the thread, so it may lie in another of its windows; IsChild turns that
    // into "none", and also a focus on Window itself.
    Lines.push_back("focus: " + (Focus && IsChild(Window, Focus) ? Describe(Focus) : std::string("none")));
    return Lines;
}

bool SetControlText(HWND Control, const std::string& Text)
{
    DWORD_PTR Result = 0;
    // False covers both a send that timed out and a control that refused the text.
    return SendMessageTimeoutA(Control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()), SMTO_NORMAL,
                               SendTimeoutMs, &Result) && Result;
}

void ClickButton(HWND Button)
{
    PostMessageA(Button, BM_CLICK, 0, 0);
}

namespace {

// Where keys go: the focused control, else the window itself.
HWND KeyTarget(HWND Window)
{
    HWND Focus = FocusedControl(Window);
    return Focus ? Focus : Window;
}

}  // namespace

void PressMnemonic(HWND Window, char Letter)
{
    // What the keyboard driver makes of Alt and a letter: a system character
    // with the Alt bit set.
    const UINT Scan = MapVirtualKeyA(static_cast<UINT>(VkKeyScanA(Letter) & 0xFF), 0);
    // The low word is the repeat count, the scan code starts at bit 16 and bit 29 says Alt is
    // down. On a US layout N has scan code 0x31, which gives 0x20310001. The cast through unsigned
    // char keeps characters above 127 from being sign-extended. Posting matters: a dialog's
    // message loop looks for mnemonics before dispatching, and a sent message would bypass it.
    PostMessageA(KeyTarget(Window), WM_SYSCHAR, static_cast<WPARAM>(static_cast<unsigned char>(Letter)),
                 1 | (Scan << 16) | (1u << 29));
}

void PressKey(HWND Window, UINT Vk)
{
    // Looked up once, so that the release reaches the same control even if the press moves the
    // focus, as Tab does.
    const HWND Target = KeyTarget(Window);
    const UINT Scan = MapVirtualKeyA(Vk, 0);
    PostMessageA(Target, WM_KEYDOWN, Vk, 1 | (Scan << 16));
    // Bits 30 and 31 say that the key was down and is now being released. For Enter, scan code
    // 0x1C, the pair is 0x001C0001 and 0xC01C0001.
    PostMessageA(Target, WM_KEYUP, Vk, 1 | (Scan << 16) | (1u << 30) | (1u << 31));
}
