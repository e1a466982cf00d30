// Start-up shared by Setup.exe and its uninstaller copy: COM for the shell
// services, then the mode chosen by the uninstaller flag of the program file.
#pragma once

// Runs the uninstall run; the process then ends with the result: 0, or 1
// after an escaping error was shown in the application error box.
int RunUninstaller();

// Initialises COM as a single-threaded apartment, then runs the uninstaller
// when the program file is marked as one, else InstallerMode. Returns the
// process exit code.
int RunProgram(int (*InstallerMode)());
