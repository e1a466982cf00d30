// Program entry. Until the wizard exists, Setup verifies its setup data and
// reports the product version it carries.
#include "common/Exceptions.h"
#include "data/Installer.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        TInstaller Installer;
        const std::string Text = "Setup data version " + Installer.Version.AsString() + ".";
        MessageBoxA(nullptr, Text.c_str(), "Setup", MB_OK | MB_ICONINFORMATION);
        return 0;
    } catch (const std::exception& E) {
        MessageBoxA(nullptr, E.what(), "Setup", MB_OK | MB_ICONSTOP);
        return 1;
    }
}
