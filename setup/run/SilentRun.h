// Setup.exe /S and Uninst.exe /S: the runs without any window, for
// deployment tools. Each returns the process exit code.
#pragma once

#include "common/Exceptions.h"
#include "config/AnswerRules.h"
#include "config/CommandLine.h"

class TSetupInstaller;
class EInstallUndone;

// The exit codes of both runs; the README's table documents them.
enum TSilentExitCode : int {
    ecSuccess = 0,
    ecNotAllRemoved = 1,   // the uninstaller left items that it should have removed
    ecCommandLine = 2,     // an unknown option, a bad value, or a log file that cannot be created
    ecAnswerRefused = 3,   // an answer that the wizard would refuse
    ecUnanswered = 4,      // a question without a safe default that the line does not answer
    ecNoRights = 5,        // no Administrator or Power User rights
    ecDamaged = 6,         // damaged setup or uninstall data, or a configuration in error
    ecNotEnoughSpace = 7,  // the destination drive is short of space
    ecInstallFailed = 8,   // the install run failed while writing and undid what it wrote
    ecNewerInstalled = 9,  // a newer release of this major version is installed; /DOWNGRADE=1 replaces it
    ecFilesInUse = 10,     // files held by programs or not writable, found before writing: nothing changed
    ecNotRestored = 11,    // the install run failed and could not undo everything it wrote
    // The values that deployment tools know from Windows Installer.
    ecUserCancelled = 1602,  // the user cancelled the wizard
    ecInProgress = 1618,     // another installation or uninstallation of the product runs
    ecRestartNeeded = 3010,  // the uninstaller left files in use to be removed when Windows restarts
};

// Ends a run without questions with Code; the message is the one the
// wizard would show.
class ESilentStop : public Exception {
public:
    ESilentStop(int ACode, std::string Message) : Exception(std::move(Message)), Code(ACode) {}
    int Code;
};

// The wizard's pages answered by Line where it answers them, with the
// wizard's checks; a question that Line does not answer, or an answer that
// the wizard would refuse, raises ESilentStop.
void TakeAnswers(TSetupInstaller& Model, const TCommandLine& Line);

// The string table's message of a finding of the answers' rules: its "%s"
// is the finding's subject, its "$" variables the product's.
int AnswerMessageId(TAnswerRule Rule);

// The exit code of an install run that failed with E: short of space,
// damaged setup data, files blocked before writing, or a failure while
// writing.
int InstallFailureCode(const std::exception& E);
// What the user is told of an install run that failed with E; of one that
// was undone, restored or what stays, and the cause.
std::string InstallFailureText(const std::exception& E);

// Installs with the wizard's starting answers and those of Line.
int RunSilentInstall(const TCommandLine& Line);
// Removes the installation of the running uninstaller copy without asking.
int RunSilentUninstall(const TCommandLine& Line);
