/*
 * Checks, before an uninstall, that no running program holds the files to be removed. The given
 * paths go, without duplicates, to the general write check, with a probe that reports any state
 * other than "in use" as free. When files are held, the question passed in decides whether to
 * check again.
 */
#include "UninstallCheck.h"

#include "MachineTargets.h"

#include "common/TextUtils.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

namespace {

// Only files held stop the uninstaller: one that it cannot remove for
// another reason is left to Windows' restart.
class THeldFiles final : public ITargetProbe {
public:
    TTargetState FileState(const std::string& Path) override
    {
        return FMachine.FileState(Path) == TTargetState::InUse ? TTargetState::InUse : TTargetState::Free;
    }
    TTargetState FolderState(const std::string&) override { return TTargetState::Free; }
    std::vector<std::string> ProgramsUsing(const std::string& Path) override { return FMachine.ProgramsUsing(Path); }

private:
    TMachineTargets FMachine;
};

}  // namespace

bool WaitUntilNotHeld(const TLogLines& Files, IBlockedQuestion& Question)
{
    THeldFiles Probe;
    // The folder list is empty, as only files matter here.
    return WaitUntilWritable({DistinctPaths(Files), {}}, Probe, Question);
}

bool TUninstallBlockedBox::RetryBlocked(const std::vector<TBlockedTarget>& Blocked)
{
    return AskRetryBlocked(Blocked, ReplaceFirst(LoadResString(SUninstallBlockedRetry), "%s", FProduct), FOwner);
}
