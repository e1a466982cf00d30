// The apply step of an installation: the one code that changes the user's
// computer, carrying out a plan in a fixed order that ends with the
// uninstaller, so that an interrupted run leaves no uninstaller that would
// claim a complete install.
#pragma once

#include "common/Exceptions.h"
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
    // Whether the user has asked to stop (asked after each KeepAnswering).
    virtual bool CancelRequested() const { return false; }
};

// An installation that failed, or that the user cancelled, once it had begun
// writing, and that was undone. The message is the cause's.
class EInstallUndone : public Exception {
public:
    EInstallUndone(std::string Cause, std::string ACauseClass, int ACode, TLogLines ANotRestored)
        : Exception(std::move(Cause)), CauseClass(std::move(ACauseClass)), Code(ACode),
          NotRestored(std::move(ANotRestored))
    {
    }
    const char* ClassName() const noexcept override { return "EInstallUndone"; }
    std::string CauseClass;  // the class of the cause's exception
    int Code;                // the exit code of the cause
    TLogLines NotRestored;   // what could not be put back as it was: files, folders, keys
};

// Carries out Plan with the files of Data, adding what it writes to Log.
// Until the uninstaller is written every change is journalled: a failure,
// or a cancel, undoes them all and raises EInstallUndone. What [CallLibraries]
// functions did cannot be undone.
void ApplyInstall(const TInstallPlan& Plan, const TSetupData& Data, IInstallProgress& Progress, TInstallLog& Log);
