// The apply step of an installation: the one code that changes the user's
// computer, carrying out a plan in a fixed order that ends with the
// uninstaller, so that an interrupted run leaves no uninstaller that would
// claim a complete install.
#pragma once

#include "config/InstallPlan.h"
#include "data/InstallLog.h"
#include "data/SetupData.h"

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

// Carries out Plan with the files of Data, adding what it writes to Log.
// Errors escape; nothing is undone.
void ApplyInstall(const TInstallPlan& Plan, const TSetupData& Data, IInstallProgress& Progress, TInstallLog& Log);
