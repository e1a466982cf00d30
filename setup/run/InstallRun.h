// The install run: plan, the checks before writing, apply.
#pragma once

#include "InstallApply.h"
#include "config/SetupInstaller.h"
#include "config/WriteCheck.h"

// Plans Model's installation with its current answers, checks the
// destination drive's space and, asking Blocked, that no file it replaces
// is held and nothing it writes is read-only (EFilesBlocked when Blocked
// ends the run), then applies the plan; Log gets what was written. Errors
// escape; nothing is undone. Without Blocked the files are not checked:
// the tests' twin of Setup meets them in the apply step.
void RunInstall(const TSetupInstaller& Model, IInstallProgress& Progress, TInstallLog& Log,
                IBlockedQuestion* Blocked);
