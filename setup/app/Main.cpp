// Program entry. Started as an uninstaller copy, Setup removes the product;
// otherwise it is the setup wizard, or with /S the installation without it.
#include "ProgramEntry.h"
#include "common/LibraryLoader.h"
#include "desktop/Application.h"
#include "run/SilentRun.h"
#include "ui/MainForm.h"
#include "ui/UIFont.h"

#include <windows.h>

extern "C" int WinMainCRTStartup();
extern "C" int SetupStartup();

// The program's entry point (see setup/CMakeLists.txt): DLLs loaded by name
// come from the system folder only, and that holds from before the C runtime
// starts and static constructors run, which may load DLLs themselves.
#ifndef _WIN64
__attribute__((force_align_arg_pointer))
#endif
int SetupStartup()
{
    RestrictDllSearch();
    return WinMainCRTStartup();
}

namespace {

int RunWizard()
{
    Application().SetTitle("Setup");
    TMainForm MainForm;
    MainForm.MainWindow = true;
    if (!Application().Terminated()) {
        MainForm.Show();
        RunMessageLoop(MainForm);
    }
    return MainForm.ExitCode;
}

// The Copy page alone: the answers come from the command line.
int RunPassive(const TCommandLine& Line)
{
    Application().SetTitle("Setup");
    TMainForm MainForm(&Line);
    MainForm.MainWindow = true;
    if (!Application().Terminated()) {
        MainForm.Show();
        MainForm.ShowPage(pgCopy);
        MainForm.Install();
        RunMessageLoop(MainForm);
    }
    return MainForm.ExitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    UIFont();
    return RunProgram([](const TCommandLine& Line) { return RunChosenMode(Line, RunSilentInstall, RunPassive, RunWizard); });
}
