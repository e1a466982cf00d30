// install_bench: Setup's install run without the wizard, and its uninstaller
// copy's log replay without the boxes, for timing whole processes against
// another installer's silent mode. Each prints its own time for the same work.
// Usage: install_bench DEST   (installs every component below DEST; the VST
//        folders are DEST\Vst and DEST\Vst3)
//        DEST\Uninst.exe      (removes what the install logged, asks nothing,
//        and leaves Uninst.exe and its folder as they are)
#include "common/ComPtr.h"
#include "common/Exceptions.h"
#include "common/ProgramFile.h"
#include "run/InstallRun.h"
#include "data/ProgramMarks.h"
#include "data/Uninstaller.h"
#include "run/UninstallRun.h"
#include "ui/Forms.h"

#include "WinClock.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Times the components step: from "Copying files..." to the next status, and
// within it the time that keeping a window answering takes, done as the
// wizard does it. Only the polls that handle messages are timed one by one;
// the cheap check of the others costs less than the clock, so it is timed
// afterwards over as many calls. The check before writing runs as in
// Setup; a file found blocked ends the run.
class TTimedProgress : public IInstallProgress, public IBlockedQuestion {
public:
    bool RetryBlocked(const std::vector<TBlockedTarget>&) override { return false; }
    double CopyStart = 0, CopyEnd = 0, Handling = 0;
    long Calls = 0, Handled = 0;
    void SetProgress(int) override {}
    void KeepAnswering() override
    {
        ++Calls;
        if (!Poll.Due())
            return;
        const double Start = Seconds();
        Poll.Poll();
        Handling += Seconds() - Start;
        ++Handled;
    }
    void SetStatus(const std::string& Text) override
    {
        if (Text == "Copying files...")
            CopyStart = Seconds();
        else if (CopyStart > 0 && CopyEnd == 0)
            CopyEnd = Seconds();
    }
    // The time of Calls checks that find nothing to do.
    double CheckingTime() const
    {
        const TAnsweringPoll Fresh;
        const double Start = Seconds();
        // Each check calls the system, so the loop is not optimized away.
        for (long I = 0; I < Calls; ++I)
            Fresh.Due();
        return Seconds() - Start;
    }

private:
    TAnsweringPoll Poll;
};

int Install(const std::string& Dest)
{
    const double Start = Seconds();
    TSetupInstaller Model;  // verifies the setup data
    Model.Detect();
    const double Opened = Seconds();
    TAnswers Answers = Model.Answers();
    Answers.SetProgramFolder(Dest);
    Answers.VstPluginFolder = Answers.ProgramFolder + "Vst";
    Answers.Vst3PluginFolder = Answers.ProgramFolder + "Vst3";
    Model.SetAnswers(Answers);
    TTimedProgress Progress;
    TInstallLog Log;
    RunInstall(Model, Progress, Log, &Progress);
    const double End = Seconds();
    const double Copy = Progress.CopyEnd - Progress.CopyStart;
    std::printf("install: open and verify %.3f s, components %.3f s, whole run %.3f s\n", Opened - Start, Copy,
                End - Start);
    const double Answering = Progress.Handling + Progress.CheckingTime();
    std::printf("install: keeping the window answering: %ld calls, %ld handling messages, %.2f ms, "
                "%.3f %% of the components step\n",
                Progress.Calls, Progress.Handled, Answering * 1000, Copy > 0 ? Answering * 100 / Copy : 0.0);
    return 0;
}

int Uninstall()
{
    const double Start = Seconds();
    TUninstaller Uninstaller;
    const bool Complete = Uninstaller.Uninstall();
    // The caller checks what is left; an incomplete replay is only reported.
    std::printf("uninstall: %zu log lines in %.3f s%s\n", Uninstaller.Log.size(), Seconds() - Start,
                Complete ? "" : ", some items could not be removed");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    TComApartment Com;
    try {
        if (ProgramMarks::Read(ProgramFileName()).Uninstaller)
            return Uninstall();
        if (argc != 2) {
            std::fprintf(stderr, "usage: install_bench DEST\n");
            return 2;
        }
        return Install(argv[1]);
    } catch (const Exception& E) {
        std::fprintf(stderr, "install_bench: %s: %s\n", E.ClassName(), E.Message.c_str());
        return 1;
    }
}
