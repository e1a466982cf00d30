// Program entry. Started as an uninstaller copy, Setup removes the product;
// otherwise it is the setup wizard.
#include "ProgramEntry.h"
#include "app/UIFont.h"
#include "ui/Application.h"
#include "ui/MainForm.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    UIFont();
    return RunProgram([] {
        Application().SetTitle("Setup");
        TMainForm MainForm;
        MainForm.MainWindow = true;
        if (!Application().Terminated()) {
            MainForm.Show();
            RunMessageLoop(MainForm);
        }
        return 0;
    });
}
