// Program entry. Started as an uninstaller copy, Setup removes the product;
// otherwise it verifies its setup data and reports the product it carries.
#include "ProgramEntry.h"
#include "common/Exceptions.h"
#include "config/SetupInstaller.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return RunProgram([] {
        try {
            TSetupInstaller Model;
            const std::string Text = Model.ExpandText("$FullProductName is ready to be installed.");
            MessageBoxA(nullptr, Text.c_str(), "Setup", MB_OK | MB_ICONINFORMATION);
            return 0;
        } catch (const std::exception& E) {
            MessageBoxA(nullptr, E.what(), "Setup", MB_OK | MB_ICONSTOP);
            return 1;
        }
    });
}
