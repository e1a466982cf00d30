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

// Reports an error that nothing of the program caught; the exit code follows.
int Fail(const std::exception& E)
{
    if (const auto* Known = dynamic_cast<const Exception*>(&E))
        ShowApplicationError(*Known);
    else
        ShowApplicationError(Exception(E.what()));
    return 1;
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

int RunChosenMode(const TCommandLine& Line, int (*Silent)(const TCommandLine&), int (*Interactive)())
{
    if (Line.Silent && !Line.Help)
        return Silent(Line);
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
    const TCommandLine Line = ParseCommandLine(GetCommandLineA());
    bool Uninstaller;
    try {
        Uninstaller = IsUninstaller();
    } catch (const std::exception& E) {
        return Line.Silent ? ecDamaged : Fail(E);
    }
    return Uninstaller ? RunChosenMode(Line, RunSilentUninstall, RunUninstaller) : InstallerMode(Line);
}
