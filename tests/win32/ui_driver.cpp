// Answers the dialogs of a program under test, for test scripts that start
// the program and this driver side by side. One driver process can work a
// whole sequence of dialogs, which keeps Wine process starts low.
#include "UiDriver.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char Usage[] =
    "usage: ui_driver STEP [--then STEP]...\n"
    "  STEP: wait --title TITLE [--timeout-ms N] [--print-text]\n"
    "        wait-and-press --title TITLE (--button CAPTION | --key ESCAPE|RETURN)\n"
    "                       [--timeout-ms N] [--print-text]\n"
    "        page --title TITLE --heading TEXT [--print]\n"
    "        look --title TITLE [--not-heading TEXT] [--timeout-ms N]\n"
    "        click --title TITLE --button CAPTION\n"
    "        type --title TITLE --text TEXT\n"
    "        key --title TITLE (--key ESCAPE|RETURN|TAB | --alt LETTER)\n"
    "        close --title TITLE\n"
    "        gone --title TITLE\n"
    "wait returns once the top-level window TITLE is shown and painted and leaves it\n"
    "open; wait-and-press then clicks the button (caption as written, \"&No\") or\n"
    "presses the key, and waits until the window has closed. --print-text prints\n"
    "the window's static texts, each ended by a line feed (line breaks as LF).\n"
    "page waits until TITLE shows the text TEXT and is painted; --print then prints\n"
    "a line per visible control and the focus. click clicks a visible button or\n"
    "check box; type sets the text of the focused (else the first visible) edit\n"
    "box; key presses a key, or Alt and a letter, in the focused control; close\n"
    "asks TITLE to close as its close box does; gone waits until TITLE has closed.\n"
    "These four do not wait for the program to react.\n"
    "answers waits until TITLE shows the text TEXT, then, while that text stays\n"
    "shown, sends TITLE a WM_NULL every 20 ms and fails when one waits a second\n"
    "unanswered; it prints the longest wait: \"answered N messages, longest wait M ms\".\n"
    "look waits until TITLE, a window that no other one owns, shows a painted page\n"
    "whose heading (its first text) is not TEXT, or a window that it owns, such as a\n"
    "message, is open. It prints \"window\" and TITLE's caption, then either \"heading\"\n"
    "and the heading and the lines of page --print, or \"message\" and the owned\n"
    "window's caption and its static texts.\n"
    "Every step takes --title-suffix TEXT instead of --title: a caption ending in TEXT,\n"
    "and --after-ms N: it starts N ms after the step before it.\n"
    "Exit code 0 when every step succeeded, 1 at the first failed step, 2 for usage.\n";

struct TKey {
    const char* Name;
    UINT Vk;
};
const TKey Keys[] = {{"ESCAPE", VK_ESCAPE}, {"RETURN", VK_RETURN}, {"TAB", VK_TAB}};

enum class TVerb { Wait, WaitAndPress, Page, Look, Click, Type, Key, Close, Gone, Answers };
struct TVerbName {
    const char* Name;
    TVerb Verb;
};
const TVerbName Verbs[] = {{"wait", TVerb::Wait},   {"wait-and-press", TVerb::WaitAndPress},
                           {"page", TVerb::Page},   {"look", TVerb::Look},
                           {"click", TVerb::Click},
                           {"type", TVerb::Type},   {"key", TVerb::Key},
                           {"close", TVerb::Close}, {"gone", TVerb::Gone},
                           {"answers", TVerb::Answers}};

struct TStep {
    TVerb Verb = TVerb::Wait;
    TWindowQuery Window;
    std::string Button, Heading, NotHeading, Text;
    bool HasText = false;
    UINT Key = 0;
    char Mnemonic = 0;
    DWORD TimeoutMs = 20000;
    DWORD AfterMs = 0;
    bool PrintText = false;
    bool Print = false;
};

bool ParseStep(char** Arg, char** End, TStep& Step)
{
    if (Arg == End)
        return false;
    const TVerbName* Verb = nullptr;
    for (const TVerbName& Name : Verbs)
        if (!std::strcmp(*Arg, Name.Name))
            Verb = &Name;
    if (!Verb)
        return false;
    Step.Verb = Verb->Verb;
    for (++Arg; Arg != End; ++Arg) {
        const std::string Option = *Arg;
        if (Option == "--print-text") {
            Step.PrintText = true;
            continue;
        }
        if (Option == "--print") {
            Step.Print = true;
            continue;
        }
        if (Arg + 1 == End)
            return false;
        const char* Value = *++Arg;
        if (Option == "--title" || Option == "--title-suffix") {
            Step.Window.Title = Value;
            Step.Window.TitleIsSuffix = Option == "--title-suffix";
        } else if (Option == "--not-heading")
            Step.NotHeading = Value;
        else if (Option == "--button")
            Step.Button = Value;
        else if (Option == "--heading")
            Step.Heading = Value;
        else if (Option == "--text") {
            Step.Text = Value;
            Step.HasText = true;
        } else if (Option == "--after-ms")
            Step.AfterMs = static_cast<DWORD>(std::strtoul(Value, nullptr, 10));
        else if (Option == "--timeout-ms")
            Step.TimeoutMs = static_cast<DWORD>(std::strtoul(Value, nullptr, 10));
        else if (Option == "--key") {
            for (const TKey& Key : Keys)
                if (!std::strcmp(Value, Key.Name))
                    Step.Key = Key.Vk;
            if (!Step.Key)
                return false;
        } else if (Option == "--alt" && std::strlen(Value) == 1)
            Step.Mnemonic = Value[0];
        else
            return false;
    }
    if (Step.Window.Title.empty())
        return false;
    // Its messages carry the caption of the window that shows them.
    Step.Window.Unowned = Step.Verb == TVerb::Look;
    switch (Step.Verb) {
    case TVerb::WaitAndPress: return Step.Button.empty() != (Step.Key == 0);
    case TVerb::Page:
    case TVerb::Answers: return !Step.Heading.empty();
    case TVerb::Click: return !Step.Button.empty();
    case TVerb::Type: return Step.HasText;
    case TVerb::Key: return (Step.Key != 0) != (Step.Mnemonic != 0);
    default: return true;
    }
}

bool Fail(const std::string& Why)
{
    std::fprintf(stderr, "ui_driver: %s\n", Why.c_str());
    return false;
}

// Every titled window, hidden and disabled ones too (a modal box that never
// showed is one of them), with the page a visible one shows.
BOOL CALLBACK AddTitledWindow(HWND Window, LPARAM Param)
{
    char Title[512];
    const int Length = GetWindowTextA(Window, Title, sizeof(Title));
    if (Length <= 0 || IsOfClass(Window, "IME"))
        return TRUE;
    DWORD Process = 0;
    GetWindowThreadProcessId(Window, &Process);
    std::string& Text = *reinterpret_cast<std::string*>(Param);
    Text += "\n  \"" + std::string(Title, Length) + "\" (process " + std::to_string(Process) + ")";
    Text += " class " + ControlClass(Window);
    if (!IsWindowVisible(Window))
        Text += " hidden";
    if (!IsWindowEnabled(Window))
        Text += " disabled";
    // A thread that never gets back to its message loop cannot show a box
    // it has created; one that answers has none waiting to be shown.
    DWORD_PTR Ignored;
    if (!SendMessageTimeoutA(Window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &Ignored)) {
        Text += " not answering";
        return TRUE;
    }
    if (IsWindowVisible(Window))
        for (const std::string& Line : DescribeWindow(Window))
            Text += "\n    " + Line;
    return TRUE;
}

// What the screen showed instead of a window waited for.
std::string TitledWindows()
{
    std::string Titles;
    EnumWindows(AddTitledWindow, reinterpret_cast<LPARAM>(&Titles));
    return Titles.empty() ? " none" : Titles;
}

bool ShowsText(HWND Window, const std::string& Text)
{
    for (const std::string& Shown : StaticTexts(Window))
        if (Shown == Text)
            return true;
    return false;
}

// The visible control of Window that shows Text, or nullptr.
HWND ControlShowing(HWND Window, const std::string& Text)
{
    for (HWND Control : Children(Window))
        if (IsWindowVisible(Control) && ControlText(Control) == Text)
            return Control;
    return nullptr;
}

// Whether Window answers messages within a second, which Windows asks before
// it calls a window "Not Responding", for as long as it shows Text.
bool Answers(HWND Window, const TStep& Step, const std::string& Name)
{
    HWND Shown = nullptr;
    if (!PollUntil(Step.TimeoutMs, [&] { return (Shown = ControlShowing(Window, Step.Heading)) != nullptr; }))
        return Fail("window " + Name + " did not show \"" + Step.Heading + "\"");
    const DWORD Limit = 1000;
    DWORD Longest = 0;
    long Count = 0;
    // Visibility is read without a message, so only WM_NULL waits on the window.
    while (IsWindow(Shown) && IsWindowVisible(Shown)) {
        const DWORD Start = GetTickCount();
        DWORD_PTR Result = 0;
        if (!SendMessageTimeoutA(Window, WM_NULL, 0, 0, SMTO_NORMAL, Limit, &Result) && IsWindow(Window))
            return Fail("window " + Name + " did not answer within " + std::to_string(Limit) + " ms");
        Longest = std::max(Longest, GetTickCount() - Start);
        ++Count;
        Sleep(20);
    }
    std::printf("answered %ld messages, longest wait %lu ms\n", Count, static_cast<unsigned long>(Longest));
    return true;
}

// The first non-empty text of Window: the heading of a wizard page.
std::string PageHeading(HWND Window)
{
    for (const std::string& Text : StaticTexts(Window))
        if (!Text.empty())
            return Text;
    return "";
}

// Whether Window's thread takes messages now; while it works without, each
// read of a control would wait in vain.
bool Answers(HWND Window)
{
    DWORD_PTR Ignored;
    return SendMessageTimeoutA(Window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &Ignored) != 0;
}

void PrintLines(const std::vector<std::string>& Lines)
{
    for (const std::string& Line : Lines)
        std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
}

bool Look(HWND Window, const TStep& Step, const std::string& Name)
{
    HWND Message = nullptr;
    std::string Heading;
    std::vector<std::string> Lines;
    PollUntil(Step.TimeoutMs, [&] {
        if (!IsWindow(Window) || (Message = FindOwnedWindow(Window)))
            return true;
        if (!Answers(Window))
            return false;
        Heading = PageHeading(Window);
        Lines = DescribeWindow(Window);
        if (Heading.empty() || Heading == Step.NotHeading)
            return false;
        // What reads the same before and after a paint has finished changing.
        return WaitUntilPainted(Window, 0) && PageHeading(Window) == Heading && DescribeWindow(Window) == Lines;
    });
    if (!IsWindow(Window))
        return Fail("window " + Name + " closed");
    if (Message) {
        if (!WaitUntilPainted(Message, Step.TimeoutMs))
            return Fail("the message of window " + Name + " was not painted");
        std::printf("window %s\nmessage %s\n", ControlText(Window).c_str(), ControlText(Message).c_str());
        PrintLines(StaticTexts(Message));
        return true;
    }
    if (Heading.empty() || Heading == Step.NotHeading)
        return Fail("window " + Name + " showed no page other than \"" + Step.NotHeading + "\" within " +
                    std::to_string(Step.TimeoutMs) + " ms");
    std::printf("window %s\nheading %s\n", ControlText(Window).c_str(), Heading.c_str());
    PrintLines(Lines);
    return true;
}

bool Run(const TStep& Step)
{
    Sleep(Step.AfterMs);
    const std::string Name =
        Step.Window.TitleIsSuffix ? "ending in \"" + Step.Window.Title + "\"" : "\"" + Step.Window.Title + "\"";
    // A window that has closed already is gone.
    HWND Window = WaitForWindow(Step.Window, Step.Verb == TVerb::Gone ? 0 : Step.TimeoutMs);
    if (!Window && Step.Verb == TVerb::Gone)
        return true;
    if (!Window)
        return Fail("no window " + Name + " within " + std::to_string(Step.TimeoutMs) +
                    " ms; the windows:" + TitledWindows());
    switch (Step.Verb) {
    case TVerb::Page:
        if (!PollUntil(Step.TimeoutMs, [&] { return ShowsText(Window, Step.Heading); }))
            return Fail("window " + Name + " did not show \"" + Step.Heading + "\"");
        if (!WaitUntilPainted(Window, Step.TimeoutMs))
            return Fail("window " + Name + " was not painted");
        if (Step.Print)
            PrintLines(DescribeWindow(Window));
        return true;
    case TVerb::Look:
        return Look(Window, Step, Name);
    case TVerb::Answers:
        return Answers(Window, Step, Name);
    case TVerb::Click: {
        HWND Button = nullptr;
        if (!PollUntil(Step.TimeoutMs, [&] {
                Button = FindButton(Window, Step.Button);
                return Button && IsWindowEnabled(Button);
            }))
            return Fail("window " + Name + " has no enabled button \"" + Step.Button + "\"");
        ClickButton(Button);
        return true;
    }
    case TVerb::Type: {
        HWND Edit = FindVisibleEdit(Window);
        if (!Edit || !SetControlText(Edit, Step.Text))
            return Fail("window " + Name + " has no edit box to type into");
        return true;
    }
    case TVerb::Key:
        if (Step.Mnemonic)
            PressMnemonic(Window, Step.Mnemonic);
        else
            PressKey(Window, Step.Key);
        return true;
    case TVerb::Close:
        PostMessageA(Window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case TVerb::Gone:
        if (!WaitUntilClosed(Window, Step.TimeoutMs))
            return Fail("window " + Name + " did not close");
        return true;
    case TVerb::Wait:
    case TVerb::WaitAndPress:
        break;
    }
    const bool Press = Step.Verb == TVerb::WaitAndPress;
    if (!Press && !WaitUntilPainted(Window, Step.TimeoutMs))
        return Fail("window " + Name + " was not painted");
    if (Step.PrintText)
        PrintLines(StaticTexts(Window));
    if (!Press)
        return true;
    if (Step.Key)
        PressKey(Window, Step.Key);
    else if (HWND Button = FindButton(Window, Step.Button))
        ClickButton(Button);
    else
        return Fail("window " + Name + " has no button \"" + Step.Button + "\"");
    if (!WaitUntilClosed(Window, Step.TimeoutMs))
        return Fail("window " + Name + " did not close");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // The texts are printed as they are, with LF line ends.
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<TStep> Steps;
    char** Begin = argv + 1;
    char** const End = argv + argc;
    for (;;) {
        char** Then = Begin;
        while (Then != End && std::strcmp(*Then, "--then"))
            ++Then;
        TStep Step;
        if (!ParseStep(Begin, Then, Step)) {
            std::fputs(Usage, stderr);
            return 2;
        }
        Steps.push_back(Step);
        if (Then == End)
            break;
        Begin = Then + 1;
    }
    for (const TStep& Step : Steps)
        if (!Run(Step))
            return 1;
    return 0;
}
