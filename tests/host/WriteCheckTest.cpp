// The check before writing: the paths an install plan has checked, how the
// findings read, and Retry checking again.
#include "FakeModel.h"
#include "config/InstallPlan.h"
#include "config/WriteCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// Each folder ends in a backslash, so a file name can be appended directly and the same string can
// stand as a whole entry in the expected folders.
const std::string Dest = "C:\\Program Files\\Brindle\\Echo 2\\";
const std::string Vst3 = "C:\\Program Files\\Common Files\\VST3\\";
const std::string Programs = "C:\\Users\\me\\Start Menu\\Programs\\";

// Each case loads a model, has it plan an install and flattens the plan into files and folders.
// The lists are compared as vectors, so order and the absence of duplicates are tested as well as
// content. In the letter-case row, C:\VSTPLUGINS adds a third Vst target, yet Echo.dll is expected
// once, in the spelling met first.
TEST(WriteCheck, PathsOfAPlan)
{
    // The entry gives the link's target, then its name after the comma; $ProductName Readme
    // becomes Brindle Echo Readme.lnk in the expected files.
    const std::string Link = "[Shortcuts]\nStartMenu=$ProgramFolder\\Readme.txt,$ProductName Readme\n";
    // Vst appears twice on purpose: one component goes to two folders, so its single Echo.dll must
    // give two file targets.
    const std::string Ini = Link + "[Components]\nMain=$ProgramFolder\nVst=$VstPluginFolder\nVst=$Vst3PluginFolder\n";
    // Docs is listed beside its parent because new files land in both. The Start Menu folder is
    // not expected here, although the link in it is among the files.
    const TLines Folders = {Dest, Dest + "Docs\\", "C:\\VstPlugins\\", Vst3};
    const struct {
        const char* Name;
        std::string Ini;
        // A plain function pointer, so the lambdas in the table cannot capture; whatever a case
        // changes must be reached through the model.
        void (*Answer)(TFakeModel&);
        TLines Files, Folders;
    } Cases[] = {
        // The VST 3 copy lands renamed; the uninstaller's folder is the destination.
        {"product, plug-ins, link, uninstaller", Ini, [](TFakeModel&) {},
         {Dest + "Readme.txt", Dest + "Docs\\Manual.txt", "C:\\VstPlugins\\Echo.dll", Vst3 + "Echo.vst3",
          Programs + "Brindle Echo Readme.lnk", Dest + "Uninst.exe"},
         Folders},
        // Existing files are kept, but new ones are written into the folders.
        {"a copy that keeps existing files", Ini + "[ComponentsOptions]\nMain=NoOverwrite\n", [](TFakeModel&) {},
         {"C:\\VstPlugins\\Echo.dll", Vst3 + "Echo.vst3", Programs + "Brindle Echo Readme.lnk", Dest + "Uninst.exe"},
         Folders},
        {"a file written twice, in another letter case", Ini + "Vst=C:\\VSTPLUGINS\n",
         [](TFakeModel&) {},
         {Dest + "Readme.txt", Dest + "Docs\\Manual.txt", "C:\\VstPlugins\\Echo.dll", Vst3 + "Echo.vst3",
          Programs + "Brindle Echo Readme.lnk", Dest + "Uninst.exe"},
         Folders},
        // Links to the same target in the link's folder are deleted.
        {"a link that the new one replaces", Ini,
         [](TFakeModel& M) { M.Links[Programs + "Old Readme.lnk"] = Dest + "Readme.txt"; },
         {Dest + "Readme.txt", Dest + "Docs\\Manual.txt", "C:\\VstPlugins\\Echo.dll", Vst3 + "Echo.vst3",
          Programs + "Old Readme.lnk", Programs + "Brindle Echo Readme.lnk", Dest + "Uninst.exe"},
         Folders},
        {"VST 2 off", Ini, [](TFakeModel& M) { M.Answers().VstPluginInstall = false; },
         {Dest + "Readme.txt", Dest + "Docs\\Manual.txt", Vst3 + "Echo.vst3", Programs + "Brindle Echo Readme.lnk",
          Dest + "Uninst.exe"},
         {Dest, Dest + "Docs\\", Vst3}},
    };
    for (const auto& C : Cases) {
        TFakeModel M;
        M.Registry["M\\software\\vst"] = {{"VstPluginsPath", "C:\\VstPlugins"}};
        M.Paths = {{"Main", {"Readme.txt", "Docs\\", "Docs\\Manual.txt"}}, {"Vst", {"Echo.dll"}}};
        M.Load(MinimalIni + C.Ini);
        M.Answers().SelectedShortcuts = scStartMenu;
        // The case's change has to come before PlanInstall, since the targets are taken from the
        // finished plan alone.
        C.Answer(M);
        const TWriteTargets Targets = InstallTargets(M.PlanInstall());
        EXPECT_EQ(Targets.Files, C.Files) << C.Name;
        EXPECT_EQ(Targets.Folders, C.Folders) << C.Name;
    }
}

// Earlier items of the other kind: their files are removed, so checked,
// before the copies'; a path that is no full path is written by no run.
TEST(WriteCheck, ReplacedFilesFirst)
{
    // The plan is filled by hand, without a model, to bring together a replaced folder, a replaced
    // file and a relative target.
    TInstallPlan Plan;
    // The first letter tells the kind, D for a folder and F for a file, and the path follows it
    // directly. Only the F entry is expected among the targets; the D entry adds neither a file
    // nor a folder.
    Plan.Replaced = {"D" + Vst3 + "Echo.vst3\\", "F" + Vst3 + "Echo.vst3\\Contents\\x86-win\\Echo.vst3"};
    TComponentCopy& Copy = Plan.Copies.emplace_back();
    Copy.Targets = {Vst3 + "Echo.vst3", "Relative\\Echo.dll"};
    const TWriteTargets Targets = InstallTargets(Plan);
    EXPECT_EQ(Targets.Files, (TLines{Vst3 + "Echo.vst3\\Contents\\x86-win\\Echo.vst3", Vst3 + "Echo.vst3"}));
    // The one folder is the parent of the full copy target. Neither the removed file's folder nor
    // that of the relative path may appear.
    EXPECT_EQ(Targets.Folders, (TLines{Vst3}));
}

// The machine as fixtures: what is not listed is free.
class TFakeProbe final : public ITargetProbe {
public:
    // Keys are compared exactly, letter case and trailing backslash included, so fixtures must
    // spell a path as the targets do.
    std::map<std::string, TTargetState> Files, Folders;
    std::map<std::string, TLines> Holders;
    TLines AskedForPrograms;

    TTargetState FileState(const std::string& Path) override { return StateOf(Files, Path); }
    TTargetState FolderState(const std::string& Path) override { return StateOf(Folders, Path); }
    std::vector<std::string> ProgramsUsing(const std::string& Path) override
    {
        // Noted before the lookup, so that a question about a file without listed holders is
        // counted too.
        AskedForPrograms.push_back(Path);
        // For a path that is not listed, operator[] adds and returns an empty list, which stands
        // for a system that can name no program.
        return Holders[Path];
    }

private:
    static TTargetState StateOf(const std::map<std::string, TTargetState>& States, const std::string& Path)
    {
        const auto State = States.find(Path);
        return State == States.end() ? TTargetState::Free : State->second;
    }
};

// The order matters: file held by named programs, file held by unnamed ones, file that cannot be
// replaced, folder that cannot be written to. Only the first takes two values, the path and then
// the programs joined by commas.
const TBlockedWording Wording = {"\"%s\" is in use by %s.", "\"%s\" is in use by another program.",
                                 "Setup cannot replace \"%s\".", "Setup cannot write to \"%s\"."};

TEST(WriteCheck, FindingsAsLines)
{
    // Odd contains %s itself. If the path were filled in first and the result searched again, the
    // program names would land inside the file name instead of after "in use by".
    const std::string Dll = "C:\\VstPlugins\\Echo.dll", Readme = Dest + "Readme.txt", Odd = Dest + "100%s.txt";
    // The folders end in a backslash here, but the expected lines show them without it.
    const TWriteTargets Targets = {{Readme, Dll, Odd, Dest + "Uninst.exe"}, {Dest, "C:\\VstPlugins\\"}};
    constexpr TTargetState InUse = TTargetState::InUse, NotWritable = TTargetState::NotWritable;
    const struct {
        const char* Name;
        std::map<std::string, TTargetState> Files, Folders;
        std::map<std::string, TLines> Holders;
        TLines Lines;
    } Cases[] = {
        {"all free", {}, {}, {{Dll, {"Live Host (livehost.exe)"}}}, {}},
        {"held by programs that the system names", {{Dll, InUse}}, {},
         {{Dll, {"Live Host (livehost.exe)", "Mixer (mixer.exe)"}}},
         {"\"C:\\VstPlugins\\Echo.dll\" is in use by Live Host (livehost.exe), Mixer (mixer.exe)."}},
        {"held by programs that the system cannot name", {{Dll, InUse}}, {}, {},
         {"\"C:\\VstPlugins\\Echo.dll\" is in use by another program."}},
        {"a read-only file", {{Readme, NotWritable}}, {}, {},
         {"Setup cannot replace \"" + Readme + "\"."}},
        {"a folder that takes no new file", {}, {{"C:\\VstPlugins\\", NotWritable}}, {},
         {"Setup cannot write to \"C:\\VstPlugins\"."}},
        {"a name with a placeholder in it", {{Odd, InUse}}, {}, {{Odd, {"Live Host (livehost.exe)"}}},
         {"\"" + Odd + "\" is in use by Live Host (livehost.exe)."}},
        // Files in the plan's order, then folders.
        {"several", {{Dest + "Uninst.exe", InUse}, {Readme, NotWritable}, {Dll, InUse}},
         {{Dest, NotWritable}}, {{Dll, {"Live Host (livehost.exe)"}}},
         {"Setup cannot replace \"" + Readme + "\".",
          "\"C:\\VstPlugins\\Echo.dll\" is in use by Live Host (livehost.exe).",
          "\"" + Dest + "Uninst.exe\" is in use by another program.",
          "Setup cannot write to \"C:\\Program Files\\Brindle\\Echo 2\"."}},
    };
    for (const auto& C : Cases) {
        // A new probe for each case keeps the list of questions asked from carrying over into the
        // next one.
        TFakeProbe Probe;
        Probe.Files = C.Files;
        Probe.Folders = C.Folders;
        Probe.Holders = C.Holders;
        // The first case lists a holder for a file that is free: a holder alone must not produce a
        // line.
        EXPECT_EQ(BlockedLines(FindBlocked(Targets, Probe), Wording), C.Lines) << C.Name;
        // The system is asked for the programs of files in use alone.
        TLines InUseFiles;
        // The expected questions are worked out in the order of the targets. FileState records
        // nothing, so asking it again here does not disturb the list being checked. In the last
        // case these are Echo.dll and Uninst.exe, but not the read-only Readme.txt.
        for (const std::string& File : Targets.Files)
            if (Probe.FileState(File) == InUse)
                InUseFiles.push_back(File);
        EXPECT_EQ(Probe.AskedForPrograms, InUseFiles) << C.Name;
    }
}

// Retry checks again; the file the user's program let go of no longer stops
// the run, and declining ends it.
class TAnswers final : public IBlockedQuestion {
public:
    // The probe is held by reference, so that what the answer releases is seen by the next check;
    // it must outlive this object.
    TAnswers(TFakeProbe& Probe, bool ReleaseAndRetry) : FProbe(Probe), FRetry(ReleaseAndRetry) {}
    int Asked = 0;
    bool RetryBlocked(const std::vector<TBlockedTarget>& Blocked) override
    {
        ++Asked;
        EXPECT_EQ(Blocked.size(), 1u);
        // With the map empty every file counts as free, which plays the user closing the other
        // program before pressing Retry.
        if (FRetry)
            FProbe.Files.clear();
        return FRetry;
    }

private:
    TFakeProbe& FProbe;
    bool FRetry;
};

TEST(WriteCheck, RetryChecksAgain)
{
    const TWriteTargets Targets = {{"C:\\VstPlugins\\Echo.dll"}, {}};
    for (const bool Retry : {true, false}) {
        TFakeProbe Probe;
        Probe.Files["C:\\VstPlugins\\Echo.dll"] = TTargetState::InUse;
        TAnswers Answers(Probe, Retry);
        // The result follows the answer: true once the second check finds nothing blocked, false
        // when the user declines.
        EXPECT_EQ(WaitUntilWritable(Targets, Probe, Answers), Retry);
        // One question in both runs: after a retry the released file gives no reason to ask again,
        // and a refusal is not followed by another question.
        EXPECT_EQ(Answers.Asked, 1);
    }
}

}  // namespace
