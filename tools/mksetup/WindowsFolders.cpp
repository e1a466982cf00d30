/*
 * Maps each special folder to a fixed path, so a plan comes out the same on whatever machine it is
 * printed. The paths carry no trailing backslash.
 */
#include "WindowsFolders.h"

std::string UsualWindowsFolder(TSpecialFolder Folder)
{
    switch (Folder) {
    case sfDesktop:
        return "C:\\Users\\User\\Desktop";
    case sfMyDocuments:
        return "C:\\Users\\User\\Documents";
    case sfPrograms:
        return "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
    case sfAppData:
        return "C:\\Users\\User\\AppData\\Roaming";
    case sfProgramFiles:
        return "C:\\Program Files";
    case sfCommonFiles:
        return "C:\\Program Files\\Common Files";
    case sfCommonFilesX86:
        return "C:\\Program Files (x86)\\Common Files";
    case sfCommonPrograms:
        return "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
    case sfCommonDesktop:
        return "C:\\Users\\Public\\Desktop";
    }
    // A folder without a case above gives an empty path; a value added to the enumeration needs
    // its own case here.
    return std::string();
}
