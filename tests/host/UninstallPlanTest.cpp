// The uninstall plan of install logs on a machine of fixtures: what the
// replay removes, keeps, passes over and leaves to the batch file, in its
// order.
#include "data/UninstallPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// "remove", "keep", "empty", "delete" or "pass over", the log line, then
// " (batch)" for a deferred folder and " (shared)" for one that holds
// another installation's items.
TLines Actions(const TUninstallPlan& Plan)
{
    TLines Lines;
    // Keeps the plan's order, so comparing the texts also checks the sequence of the steps.
    for (const TUninstallAction& Step : Plan) {
        std::string Line;
        switch (Step.Action) {
        // Files and folders share a word because the log line that follows begins with F or D and
        // tells them apart.
        case TReplayAction::RemoveFile:
        case TReplayAction::RemoveFolder:
            Line = "remove ";
            break;
        case TReplayAction::KeepFile:
        case TReplayAction::KeepFolder:
            Line = "keep ";
            break;
        case TReplayAction::EmptyFolder:
            Line = "empty ";
            break;
        case TReplayAction::DeleteKey:
            Line = "delete ";
            break;
        // Catches whatever action is not named above, so a new one reads as "pass over" until it
        // gets a case of its own.
        default:
            Line = "pass over ";
            break;
        }
        // The line appears as it was logged, including its case: "Dc:\program
        // files\steinberg\vstplugins" comes out unchanged, though it is matched regardless of
        // case.
        Line += Step.Line();
        if (Step.Deferred)
            Line += " (batch)";
        if (Step.HoldsShared)
            Line += " (shared)";
        Lines.push_back(Line);
    }
    return Lines;
}

// Stands in for the system's folder lookup, so the results do not depend on the machine that runs
// the tests. The enumerator is the index: the paths must stay in the order of TSpecialFolder, and
// a new enumerator needs its path at the same place.
std::string ShellFolder(TSpecialFolder Folder)
{
    const char* const Paths[] = {
        "C:\\Users\\Ann\\Desktop",
        "C:\\Users\\Ann\\Documents",
        "C:\\Users\\Ann\\Start Menu\\Programs",
        "C:\\Users\\Ann\\AppData",
        "C:\\Program Files",
        "C:\\Program Files\\Common Files",
        "C:\\Program Files (x86)\\Common Files",
        "C:\\ProgramData\\Start Menu\\Programs",
        "C:\\Users\\Public\\Desktop",
    };
    return Paths[Folder];
}

// Brindle Echo's uninstaller in C:\Program Files\Brindle\Echo, registered as
// "Brindle Echo 2.01"; Brindle Reverb's registered uninstaller logged its
// folder beside Echo's and a VST 3 plug-in that Echo installs too.
TReplayScope Machine()
{
    TReplayScope Scope;
    // Decides what waits for the batch file, this folder and those above it, and where a T line
    // may empty a folder: here or below.
    Scope.OwnFolder = ComparablePath("C:\\Program Files\\Brindle\\Echo\\");
    Scope.KeptFolders = KeptFolders(ShellFolder);
    // Matched without regard to case and together with the keys beneath it, so "brindle echo
    // 2.01\Extra" is deleted, while "Brindle Echo 2.00" is passed over.
    Scope.OwnRegistrations = {"Brindle Echo 2.01"};
    for (const char* Shared : {"C:\\Program Files\\Brindle\\Reverb\\",
                               "C:\\Program Files\\Common Files\\VST3\\Brindle Reverb.vst3"})
        AddComparablePath(Scope.Shared, Shared);
    return Scope;
}

// Each row gives a log and the plan expected from it, last line first, so that what a folder holds
// goes before the folder. Paths are compared by whole names: "Echo 2" is no part of the
// uninstaller's folder "Echo" and goes at once. A path that climbs out with ".." is passed over in
// a T line, although its text begins with the uninstaller's folder.
TEST(UninstallPlan, Tables)
{
    const struct {
        const char* Name;
        // The first letter is the kind: F a file, D a created folder, E one that existed before, T
        // a whole folder, C a class, M and U registry keys. The backslash after M or U may be
        // absent: "MSoftware\Brindle" is deleted just as "M\Software\Brindle\Echo\2.0" is.
        TLines Log;
        // Can be shorter than the log. "X?" and the empty line yield no step, while a known kind
        // without a usable path, such as "F" alone, yields "pass over"; so seven lines give five
        // steps in the last row. Repeated lines are not merged: a file logged twice is planned for
        // removal twice. A relative E line still reads "keep", since nothing is to be removed for
        // it.
        TLines Actions;
    } Cases[] = {
        {"the product's files and folders, the last line first",
         {"DC:\\Apps\\", "DC:\\Apps\\Echo\\", "FC:\\Apps\\Echo\\Readme.txt", "DC:\\Apps\\Echo\\Docs\\",
          "FC:\\Apps\\Echo\\Docs\\Manual.pdf"},
         {"remove FC:\\Apps\\Echo\\Docs\\Manual.pdf", "remove DC:\\Apps\\Echo\\Docs\\",
          "remove FC:\\Apps\\Echo\\Readme.txt", "remove DC:\\Apps\\Echo\\", "remove DC:\\Apps\\"}},
        {"folders that existed before",
         {"EC:\\", "EC:\\Program Files\\", "EC:\\Program Files\\Brindle\\", "ERelative\\"},
         {"keep ERelative\\", "keep EC:\\Program Files\\Brindle\\", "keep EC:\\Program Files\\",
          "keep EC:\\"}},
        {"plug-in and shell folders, created or not; what lies in them goes",
         {"DC:\\Program Files\\Common Files\\VST3\\", "DC:\\Program Files\\Common Files\\VST3\\Echo.vst3\\",
          "FC:\\Program Files\\Common Files\\VST3\\Echo.vst3\\Echo.dll", "DC:\\Program Files\\VSTPlugins\\",
          "Dc:\\program files\\steinberg\\vstplugins", "DC:\\Program Files (x86)\\Common Files\\VST2\\",
          "DC:\\Program Files\\Common Files\\Avid\\Audio\\Plug-Ins\\", "DC:\\Users\\Ann\\Desktop\\",
          "FC:\\Users\\Ann\\Desktop\\Echo.lnk", "DC:\\Users\\Ann\\Start Menu\\Programs\\Brindle\\"},
         {"remove DC:\\Users\\Ann\\Start Menu\\Programs\\Brindle\\", "remove FC:\\Users\\Ann\\Desktop\\Echo.lnk",
          "keep DC:\\Users\\Ann\\Desktop\\", "keep DC:\\Program Files\\Common Files\\Avid\\Audio\\Plug-Ins\\",
          "keep DC:\\Program Files (x86)\\Common Files\\VST2\\", "keep Dc:\\program files\\steinberg\\vstplugins",
          "keep DC:\\Program Files\\VSTPlugins\\",
          "remove FC:\\Program Files\\Common Files\\VST3\\Echo.vst3\\Echo.dll",
          "remove DC:\\Program Files\\Common Files\\VST3\\Echo.vst3\\",
          "keep DC:\\Program Files\\Common Files\\VST3\\"}},
        {"what another registered installation installed too",
         {"FC:\\Program Files\\Common Files\\VST3\\Brindle Reverb.vst3",
          "FC:\\Program Files\\Common Files\\VST3\\Brindle Echo.vst3"},
         {"remove FC:\\Program Files\\Common Files\\VST3\\Brindle Echo.vst3",
          "keep FC:\\Program Files\\Common Files\\VST3\\Brindle Reverb.vst3"}},
        {"the uninstaller's folder and those above it go with the batch file; a folder with another's goes "
         "where that keeps it",
         {"EC:\\Program Files\\", "DC:\\Program Files\\Brindle\\", "DC:\\Program Files\\Brindle\\Echo\\",
          "FC:\\Program Files\\Brindle\\Echo\\Echo.chm", "DC:\\Program Files\\Brindle\\Echo\\Presets\\",
          "DC:\\Program Files\\Brindle\\Echo 2\\"},
         {"remove DC:\\Program Files\\Brindle\\Echo 2\\", "remove DC:\\Program Files\\Brindle\\Echo\\Presets\\",
          "remove FC:\\Program Files\\Brindle\\Echo\\Echo.chm", "remove DC:\\Program Files\\Brindle\\Echo\\ (batch)",
          "remove DC:\\Program Files\\Brindle\\ (batch) (shared)", "keep EC:\\Program Files\\"}},
        {"whole folders only in the uninstaller's; classes never",
         {"TC:\\Program Files\\Brindle\\Echo\\", "TC:\\Program Files\\Brindle\\Echo\\Presets\\", "TC:\\Windows\\",
          "TC:\\Program Files\\Brindle\\Echo\\..\\Reverb\\", "TC:\\Program Files\\Brindle\\", "T",
          "CEcho.Preset\\shell", "C\\Software\\Brindle"},
         {"pass over C\\Software\\Brindle", "pass over CEcho.Preset\\shell", "pass over T",
          "pass over TC:\\Program Files\\Brindle\\", "pass over TC:\\Program Files\\Brindle\\Echo\\..\\Reverb\\",
          "pass over TC:\\Windows\\", "empty TC:\\Program Files\\Brindle\\Echo\\Presets\\",
          "empty TC:\\Program Files\\Brindle\\Echo\\ (batch)"}},
        {"keys inside and outside the vendor's",
         {"M\\Software\\Brindle\\Echo\\2.0", "U\\Software\\Wow6432Node\\Brindle\\Echo\\2.0\\Options",
          "MSoftware\\Brindle", "M\\Software", "MSYSTEM\\CurrentControlSet\\Services\\EchoSvc",
          "UControl Panel\\Echo", "M\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
          "U\\Software\\Classes\\.echo", "M\\Software\\Policies\\Brindle"},
         {"pass over M\\Software\\Policies\\Brindle", "pass over U\\Software\\Classes\\.echo",
          "pass over M\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "pass over UControl Panel\\Echo",
          "pass over MSYSTEM\\CurrentControlSet\\Services\\EchoSvc", "pass over M\\Software",
          "delete MSoftware\\Brindle", "delete U\\Software\\Wow6432Node\\Brindle\\Echo\\2.0\\Options",
          "delete M\\Software\\Brindle\\Echo\\2.0"}},
        {"its own registration, never another's nor the list",
         {"M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01",
          "M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\brindle echo 2.01\\Extra",
          "M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.00",
          "M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Reverb 1.10",
          "M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
         {"pass over M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
          "pass over M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Reverb 1.10",
          "pass over M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.00",
          "delete M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\brindle echo 2.01\\Extra",
          "delete M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01"}},
        {"a bundle's passes log an item each: each line its action",
         {"DC:\\Vst\\Echo\\", "FC:\\Vst\\Echo\\Echo.dll", "EC:\\Vst\\Echo\\", "FC:\\Vst\\Echo\\Echo.dll"},
         {"remove FC:\\Vst\\Echo\\Echo.dll", "keep EC:\\Vst\\Echo\\", "remove FC:\\Vst\\Echo\\Echo.dll",
          "remove DC:\\Vst\\Echo\\"}},
        {"what is no full path, or of no known kind",
         {"FRelative.txt", "DRelative\\", "FC:\\a\\...\\x", "FC:\\..\\x", "X?", "", "F"},
         {"pass over F", "pass over FC:\\..\\x", "pass over FC:\\a\\...\\x", "pass over DRelative\\",
          "pass over FRelative.txt"}},
    };
    // Shared by all rows, so a path added to any log is also judged against Echo's folder,
    // Reverb's items and the kept shell folders.
    const TReplayScope Scope = Machine();
    for (const auto& C : Cases)
        EXPECT_EQ(Actions(PlanUninstall(C.Log, Scope)), C.Actions) << C.Name;
}

}  // namespace
