// The install run: plan, the checks before writing, apply.
#pragma once

#include "InstallApply.h"
#include "config/SetupInstaller.h"

// Plans Model's installation with its current answers, checks the
// destination drive's space and applies the plan; Log gets what was written.
// Errors escape; nothing is undone.
void RunInstall(const TSetupInstaller& Model, IInstallProgress& Progress, TInstallLog& Log);
