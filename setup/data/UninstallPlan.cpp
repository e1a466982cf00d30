/*
 * Turns an install log into a list of uninstall steps without carrying any out. PlanUninstall
 * reads the log backwards, so what was logged last is undone first; FilesRemoved then filters that
 * plan.
 */
#include "UninstallPlan.h"

TUninstallPlan PlanUninstall(const TLogLines& Log, const TReplayScope& Scope)
{
    TUninstallPlan Plan;
    for (auto Line = Log.rbegin(); Line != Log.rend(); ++Line) {
        const TReplayAction Action = ReplayAction(*Line, Scope);
        if (Action == TReplayAction::Nothing)
            continue;
        TUninstallAction& Step = Plan.emplace_back();
        Step.Action = Action;
        Step.Kind = static_cast<TLogKind>((*Line)[0]);
        Step.Item = Line->substr(1);
        if (Action == TReplayAction::RemoveFolder || Action == TReplayAction::EmptyFolder) {
            // The running program's folder and those above it cannot go
            // while it runs.
            const std::string Folder = ComparablePath(Step.Item);
            // Asks whether the uninstaller's folder lies at or below this one: with it in
            // C:\App\Bin, C:\App is deferred but C:\App\Bin\Data is not.
            Step.Deferred = IsAtOrBelow(Scope.OwnFolder, Folder);
            Step.HoldsShared = HoldsShared(Folder, Scope);
        }
    }
    return Plan;
}

TLogLines FilesRemoved(const TUninstallPlan& Plan)
{
    TLogLines Files;
    for (const TUninstallAction& Step : Plan)
        if (Step.Action == TReplayAction::RemoveFile)
            Files.push_back(Step.Item);
    return Files;
}
