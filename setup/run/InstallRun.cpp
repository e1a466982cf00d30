#include "run/InstallRun.h"

void RunInstall(const TSetupInstaller& Model, IInstallProgress& Progress, TInstallLog& Log)
{
    Progress.SetProgress(0);
    Progress.SetStatus("Preparing installation...");
    const TInstallPlan Plan = Model.PlanInstall();
    Model.CheckDiskSpace(Plan.RequiredSpace);
    ApplyInstall(Plan, Model.SetupData(), Progress, Log);
}
