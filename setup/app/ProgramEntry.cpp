#include "ProgramEntry.h"

#include "common/ComPtr.h"
#include "common/Exceptions.h"
#include "data/Uninstaller.h"
#include "desktop/Application.h"
#include "desktop/ApplicationError.h"
#include "desktop/MessageDialog.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"
#include "run/SilentRun.h"
#include "run/UninstallRun.h"

#include <windows.h>

namespace {

// Reports an error that nothing of the program caught: damaged setup or
// uninstall data, or the program file itself; the exit code follows.
int Fail(const std::exception& E)
{
    if (const auto* Known = dynamic_cast<const Exception*>(&E))
        ShowApplicationError(*Known);
    else
        ShowApplicationError(Exception(E.what()));
    return ecDamaged;
}

// The process's UTF-16 command line in the ANSI code page; false when a
// character has no place there. It would be replaced, or fitted to a
// look-alike: a full-width quote (U+FF02) would become a quote and split a
// quoted value into options. UTF-8 holds every character.
bool AnsiCommandLine(std::string& Line)
{
    const wchar_t* Wide = GetCommandLineW();
    const int Length = lstrlenW(Wide);
    const bool Utf8 = GetACP() == CP_UTF8;
    BOOL Lost = FALSE;
    Line.assign(static_cast<size_t>(Length) * 3, '\0');
    Line.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, Utf8 ? 0 : WC_NO_BEST_FIT_CHARS, Wide, Length,
                                                        &Line[0], static_cast<int>(Line.size()), nullptr,
                                                        Utf8 ? nullptr : &Lost)));
    return !Lost;
}

}  // namespace

int RunUninstaller()
{
    try {
        TSetupUninstaller Uninstaller;
        Application().SetTitle(Uninstaller.ProductName + " Uninstaller");
        Uninstaller.Run(Application().Handle());
        return 0;
    } catch (const std::exception& E) {
        return Fail(E);
    }
}

int RunChosenMode(const TCommandLine& Line, int (*Silent)(const TCommandLine&),
                  int (*Passive)(const TCommandLine&), int (*Interactive)())
{
    if (Line.Silent && !Line.Help)
        return Silent(Line);
    if (Line.Passive && !Line.Help && Line.Error.empty())
        return Passive(Line);
    // Run by a deployment tool, perhaps as SYSTEM: a box would wait for a
    // click that never comes.
    if (Line.AsksSilent)
        return ecCommandLine;
    if (Line.Help || !Line.Error.empty()) {
        std::string Text = LoadResString(SUsage);
        if (!Line.Error.empty())
            Text.insert(0, Line.Error + "\r\r");
        MessageDlg(Text, TMsgDlgType::Information);
        return Line.Error.empty() ? ecSuccess : ecCommandLine;
    }
    return Interactive();
}

int RunProgram(int (*InstallerMode)(const TCommandLine&))
{
    // For the shell link and folder services.
    TComApartment Com;
    std::string Text;
    const bool Exact = AnsiCommandLine(Text);
    TCommandLine Line = ParseCommandLine(Text);
    if (!Exact)
        Line.Error = "The command line holds a character that this system's code page lacks.";
    bool Uninstaller;
    try {
        Uninstaller = IsUninstaller();
    } catch (const std::exception& E) {
        return Line.Silent ? ecDamaged : Fail(E);
    }
    // The uninstaller shows no progress of its own: /PASSIVE removes as /S does.
    return Uninstaller ? RunChosenMode(Line, RunSilentUninstall, RunSilentUninstall, RunUninstaller)
                       : InstallerMode(Line);
}
