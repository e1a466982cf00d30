// Start-up shared by Setup.exe and its uninstaller copy: COM for the shell
// services, the command line, then the mode chosen by the uninstaller flag
// of the program file.
#pragma once

#include "config/CommandLine.h"

// Runs the uninstall run; the process then ends with the result: 0, or 6
// after an escaping error was shown in the application error box.
int RunUninstaller();

// The choice that Setup and its uninstaller make alike: Silent for /S,
// Passive for /PASSIVE, exit code 2 without a box for any other line that
// asks for no windows, the usage box for /? and for a line that cannot be
// taken, else Interactive. Returns the process exit code.
int RunChosenMode(const TCommandLine& Line, int (*Silent)(const TCommandLine&),
                  int (*Passive)(const TCommandLine&), int (*Interactive)());

// Initialises COM as a single-threaded apartment, then runs the uninstaller
// when the program file is marked as one, else InstallerMode with the
// process's command line. Returns the process exit code.
int RunProgram(int (*InstallerMode)(const TCommandLine&));
