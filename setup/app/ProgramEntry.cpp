#include "ProgramEntry.h"

#include "common/Exceptions.h"
#include "common/ProgramFile.h"
#include "data/ProgramMarks.h"
#include "run/UninstallRun.h"
#include "ui/Application.h"
#include "ui/ApplicationError.h"

#include <windows.h>
#include <objbase.h>


namespace {

// COM for the shell link and folder services, released at exit when it was
// initialised here.
class TComApartmentScope {
public:
    TComApartmentScope() : FInitialised(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~TComApartmentScope()
    {
        if (FInitialised)
            CoUninitialize();
    }
    TComApartmentScope(const TComApartmentScope&) = delete;
    TComApartmentScope& operator=(const TComApartmentScope&) = delete;

private:
    bool FInitialised;
};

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
        Uninstaller.Run();
        return 0;
    } catch (const std::exception& E) {
        return Fail(E);
    }
}

int RunProgram(const std::function<int()>& InstallerMode)
{
    TComApartmentScope Com;
    bool Uninstaller;
    try {
        Uninstaller = ProgramMarks::Read(ProgramFileName()).Uninstaller;
    } catch (const std::exception& E) {
        return Fail(E);
    }
    return Uninstaller ? RunUninstaller() : InstallerMode();
}
