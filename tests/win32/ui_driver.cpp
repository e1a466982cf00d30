// Answers the dialogs of a program under test, for test scripts that start
// the program and this driver side by side. One driver process can work a
// whole sequence of dialogs, which keeps Wine process starts low.
#include "UiDriver.h"

#include <fcntl.h>
#include <io.h>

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
    "wait returns once the top-level window TITLE is shown and painted and leaves it\n"
    "open; wait-and-press then clicks the button (caption as written, \"&No\") or\n"
    "presses the key, and waits until the window has closed. --print-text prints\n"
    "the window's static texts, each ended by a line feed (line breaks as LF).\n"
    "Exit code 0 when every step succeeded, 1 at the first failed step, 2 for usage.\n";

struct TKey {
    const char* Name;
    UINT Vk;
};
const TKey Keys[] = {{"ESCAPE", VK_ESCAPE}, {"RETURN", VK_RETURN}};

struct TStep {
    bool Press = false;
    std::string Title, Button;
    UINT Key = 0;
    DWORD TimeoutMs = 20000;
    bool PrintText = false;
};

bool ParseStep(char** Arg, char** End, TStep& Step)
{
    if (Arg == End)
        return false;
    if (!std::strcmp(*Arg, "wait-and-press"))
        Step.Press = true;
    else if (std::strcmp(*Arg, "wait"))
        return false;
    for (++Arg; Arg != End; ++Arg) {
        const std::string Option = *Arg;
        if (Option == "--print-text") {
            Step.PrintText = true;
            continue;
        }
        if (Arg + 1 == End)
            return false;
        const char* Value = *++Arg;
        if (Option == "--title")
            Step.Title = Value;
        else if (Option == "--button" && Step.Press)
            Step.Button = Value;
        else if (Option == "--timeout-ms")
            Step.TimeoutMs = static_cast<DWORD>(std::strtoul(Value, nullptr, 10));
        else if (Option == "--key" && Step.Press) {
            for (const TKey& Key : Keys)
                if (!std::strcmp(Value, Key.Name))
                    Step.Key = Key.Vk;
            if (!Step.Key)
                return false;
        } else
            return false;
    }
    return !Step.Title.empty() && (!Step.Press || Step.Button.empty() != (Step.Key == 0));
}

bool Fail(const std::string& Why)
{
    std::fprintf(stderr, "ui_driver: %s\n", Why.c_str());
    return false;
}

bool Run(const TStep& Step)
{
    const std::string Name = "\"" + Step.Title + "\"";
    HWND Window = WaitForWindow(Step.Title, Step.TimeoutMs);
    if (!Window)
        return Fail("no window " + Name + " within " + std::to_string(Step.TimeoutMs) + " ms");
    if (!Step.Press && !WaitUntilPainted(Window, Step.TimeoutMs))
        return Fail("window " + Name + " was not painted");
    if (Step.PrintText) {
        for (const std::string& Text : StaticTexts(Window))
            std::printf("%s\n", Text.c_str());
        std::fflush(stdout);
    }
    if (!Step.Press)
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
