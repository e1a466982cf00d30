// The install run: the one operation that changes the user's computer, in a
// fixed order that ends with the uninstaller, so that an interrupted run
// leaves no uninstaller that would claim a complete install.
#pragma once

#include "config/SetupInstaller.h"

#include <string>

// Where the install run reports to: overall percentage and a status line.
class IInstallProgress {
public:
    virtual ~IInstallProgress() = default;
    virtual void SetProgress(int Percent) = 0;
    virtual void SetStatus(const std::string& Text) = 0;
    // Called again and again while files are copied, which can take minutes:
    // a window keeps answering from here. Must be cheap when called often.
    virtual void KeepAnswering() = 0;
};

// Carries out Model's install plan with progress and status texts. Errors
// escape; nothing is undone.
void RunInstall(TSetupInstaller& Model, IInstallProgress& Progress);
