#include "run/InstallRun.h"

#include "run/MachineTargets.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

void RunInstall(const TSetupInstaller& Model, IInstallProgress& Progress, TInstallLog& Log,
                IBlockedQuestion* Blocked)
{
    Progress.SetProgress(0);
    Progress.SetStatus("Preparing installation...");
    const TInstallPlan Plan = Model.PlanInstall();
    Model.CheckDiskSpace(Plan.RequiredSpace);
    TMachineTargets Machine;
    if (Blocked && !WaitUntilWritable(InstallTargets(Plan), Machine, *Blocked))
        throw EFilesBlocked(LoadResString(SInstallBlocked));
    ApplyInstall(Plan, Model.SetupData(), Progress, Log);
}
