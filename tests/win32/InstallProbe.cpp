// Setup.exe's twin for end-to-end tests: the same program entry, but in
// installer mode it installs without asking, with the choices given on the
// command line. Its uninstaller copy is the real uninstaller.
// Usage: install_probe DEST [--no-vst] [--shortcuts N]
#include "app/ProgramEntry.h"
#include "common/Exceptions.h"
#include "run/InstallRun.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class TPrintedProgress : public IInstallProgress {
public:
    void SetProgress(int Percent) override { std::printf("progress %d\n", Percent); }
    void SetStatus(const std::string& Text) override { std::printf("status %s\n", Text.c_str()); }
    void KeepAnswering() override {}
};

int InstallWithoutAsking(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: install_probe DEST [--no-vst] [--shortcuts N]\n");
        return 2;
    }
    try {
        TSetupInstaller Model;
        Model.Detect();
        TAnswers Answers = Model.Answers();
        Answers.SetProgramFolder(argv[1]);
        Answers.VstPluginFolder = Answers.ProgramFolder + "Vst";
        Answers.Vst3PluginFolder = Answers.ProgramFolder + "Vst3";
        Answers.DigiPluginFolder = Answers.ProgramFolder + "Digi";
        for (int I = 2; I < argc; ++I) {
            if (std::strcmp(argv[I], "--no-vst") == 0)
                Answers.VstPluginInstall = false;
            else if (std::strcmp(argv[I], "--shortcuts") == 0 && I + 1 < argc)
                Answers.SelectedShortcuts = static_cast<uint8_t>(std::atoi(argv[++I]));
        }
        Model.SetAnswers(Answers);
        TPrintedProgress Progress;
        TInstallLog Log;
        // No check before writing: held and read-only files reach the apply step.
        RunInstall(Model, Progress, Log, nullptr);
        for (const std::string& Line : Log.Lines())
            std::printf("log %s\n", Line.c_str());
        return 0;
    } catch (const EInstallUndone& E) {
        std::printf("error %s: %s\n", E.CauseClass.c_str(), E.Message.c_str());
        for (const std::string& Item : E.NotRestored)
            std::printf("not restored %s\n", Item.c_str());
        return 1;
    } catch (const Exception& E) {
        // Worded as the wizard words it.
        const bool ShortOfSpace = dynamic_cast<const ENotEnoughSpace*>(&E) != nullptr;
        std::printf("error %s: %s\n", E.ClassName(),
                    ShortOfSpace ? LoadResString(SNotEnoughSpace).c_str() : E.Message.c_str());
        return 1;
    }
}

}  // namespace

int main()
{
    return RunProgram([](const TCommandLine&) { return InstallWithoutAsking(__argc, __argv); });
}
