#include "ProgramEntry.h"

#include "common/ComPtr.h"
#include "common/Exceptions.h"
#include "data/Uninstaller.h"
#include "desktop/Application.h"
#include "desktop/ApplicationError.h"
#include "run/UninstallRun.h"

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

int RunProgram(int (*InstallerMode)())
{
    // For the shell link and folder services.
    TComApartment Com;
    bool Uninstaller;
    try {
        Uninstaller = IsUninstaller();
    } catch (const std::exception& E) {
        return Fail(E);
    }
    return Uninstaller ? RunUninstaller() : InstallerMode();
}
