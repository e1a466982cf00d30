// Shows the program's message dialogs and error boxes as its arguments ask
// and prints each answer, for the ui_driver tests and the screenshots.
// Usage: ui_probe ACTION...
//   dialog KIND TEXT       the message dialog; prints Ok, Yes or No
//   string ID KIND ARG     string ID of the string table, "%s" filled with ARG,
//                          in the message dialog
//   exception TEXT TITLE   the wizard's error box
//   raise MESSAGE          raises ESetupError, reported as the program entry
//                          does (last-chance box, exit code 1)
// KIND: warning, information or confirmation.
#include "common/Exceptions.h"
#include "common/TextUtils.h"
#include "desktop/ApplicationError.h"
#include "desktop/MessageDialog.h"
#include "desktop/ResourceStrings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TMsgDlgType Kind(const std::string& Name)
{
    if (Name == "warning")
        return TMsgDlgType::Warning;
    if (Name == "information")
        return TMsgDlgType::Information;
    if (Name == "confirmation")
        return TMsgDlgType::Confirmation;
    throw Exception("unknown dialog kind " + Name);
}

void Show(const std::string& Text, TMsgDlgType Type)
{
    const TModalResult Answer = MessageDlg(Text, Type);
    std::printf("%s\n", Answer == TModalResult::Yes ? "Yes" : Answer == TModalResult::No ? "No" : "Ok");
    std::fflush(stdout);
}

void Run(int Count, char** Args)
{
    for (int I = 0; I < Count; ++I) {
        const std::string Action = Args[I];
        const int Left = Count - I - 1;
        if (Action == "dialog" && Left >= 2) {
            Show(Args[I + 2], Kind(Args[I + 1]));
            I += 2;
        } else if (Action == "string" && Left >= 3) {
            Show(ReplaceFirst(LoadResString(std::atoi(Args[I + 1])), "%s", Args[I + 3]),
                 Kind(Args[I + 2]));
            I += 3;
        } else if (Action == "exception" && Left >= 2) {
            ShowException(Args[I + 1], Args[I + 2]);
            I += 2;
        } else if (Action == "raise" && Left >= 1) {
            throw ESetupError(Args[I + 1]);
        } else {
            throw Exception("bad arguments at " + Action);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        Run(argc - 1, argv + 1);
        return 0;
    } catch (const Exception& E) {
        ShowApplicationError(E);
    }
    return 1;
}
