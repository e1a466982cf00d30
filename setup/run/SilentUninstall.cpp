// Uninst.exe /S: the uninstall run without the confirmation and the boxes;
// the exit code says whether everything was removed.
#include "InstallLock.h"
#include "SilentLog.h"
#include "SilentRun.h"
#include "UninstallCheck.h"
#include "UninstallRun.h"

#include "common/Exceptions.h"
#include "common/TextUtils.h"
#include "config/SetupInstaller.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

#include <memory>

namespace {

int Uninstall(TSilentLog& Log)
{
    std::unique_ptr<TSetupUninstaller> Uninstaller;
    try {
        Uninstaller = std::make_unique<TSetupUninstaller>();
    } catch (const std::exception& E) {
        Log.Error(E.what());
        return ecDamaged;
    }
    const std::string& Product = Uninstaller->ProductName;
    const TInstallLock Lock(Product);
    if (Lock.Taken()) {
        Log.Error(ReplaceFirst(LoadResString(SInstallInProgress), "%s", Product));
        return ecInProgress;
    }
    if (!HasAdminRights()) {
        Log.Error(ReplaceFirst(LoadResString(SUninstallRightsRequired), "%s", Product));
        return ecNoRights;
    }
    Log.Add("Removing " + Product);
    TUninstaller& Replay = *Uninstaller->Uninstaller;
    TLoggedBlocked Held(Log);
    const TUninstallPlan Plan = Replay.Plan();
    if (!WaitUntilNotHeld(FilesRemoved(Plan), Held)) {
        Log.Error(LoadResString(SUninstallBlocked));
        return ecFilesInUse;
    }
    const bool Complete = Replay.Uninstall(Plan);
    Replay.DeleteSelf();
    for (const std::string& Note : Replay.Notes)
        Log.Add(Note);
    if (!Complete) {
        Log.Add(ReplaceFirst(LoadResString(SUninstallIncomplete), "%s", Product));
        return ecNotAllRemoved;
    }
    Log.Add(LoadResString(Replay.RestartNeeded ? SUninstallAtRestart : SUninstallComplete));
    return Replay.RestartNeeded ? ecRestartNeeded : ecSuccess;
}

}  // namespace

int RunSilentUninstall(const TCommandLine& Line)
{
    // A refused line touches no file, the log's included.
    if (!Line.Error.empty() || Line.Answers)
        return ecCommandLine;
    std::unique_ptr<TSilentLog> Log;
    try {
        Log = std::make_unique<TSilentLog>(Line.LogFile);
    } catch (const std::exception&) {
        return ecCommandLine;
    }
    try {
        return Log->Finish(Uninstall(*Log));
    } catch (const std::exception&) {
        // What the interactive uninstaller reports in its error box: here
        // the log that could not be written.
        return ecDamaged;
    }
}
