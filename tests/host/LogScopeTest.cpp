// What an earlier uninstaller may hand on, and what the replay does with each
// line of a log: the lines a planted or damaged log could hold.
#include "data/LogScope.h"

#include <gtest/gtest.h>

namespace {

// The comparable form is lower case, has single backslashes, resolves the dot levels, drops dots
// and spaces at the end of a name, and closes with one backslash, for files too. That last
// backslash lets a prefix test end at a whole name: "c:\apps\echo\" doesn't begin
// "c:\apps\echoes\x.dll\". An empty result means the path can't be compared.
TEST(LogScope, ComparablePaths)
{
    // Going up must stay below the root, and a share belongs to its root:
    // "\\server\share\Echo\..\x" resolves, while "\\server\share\..\other\x" gives an empty
    // result, as does "C:\..\x".
    const struct {
        const char* Path;
        const char* Comparable;
    } Cases[] = {
        {"C:\\Program Files\\Brindle\\Echo 2\\", "c:\\program files\\brindle\\echo 2\\"},
        {"c:\\PROGRAM FILES\\Brindle\\Echo.dll", "c:\\program files\\brindle\\echo.dll\\"},
        {"C:\\", "c:\\"},
        {"C:\\a\\\\b//c\\", "c:\\a\\b\\c\\"},
        {"C:\\a\\.\\b\\..\\c", "c:\\a\\c\\"},
        {"C:\\a\\b\\..\\..\\Windows\\x.dll", "c:\\windows\\x.dll\\"},
        {"C:\\Echo 2.\\x ", "c:\\echo 2\\x\\"},
        {"\\\\server\\share\\Echo\\..\\x", "\\\\server\\share\\x\\"},
        // No full path, or one that Windows could read otherwise.
        {"", ""},
        {"Echo\\x.dll", ""},
        {"\\Echo\\x.dll", ""},
        {"C:Echo", ""},
        {"\\\\?\\C:\\x", ""},
        {"\\\\.\\C:\\x", ""},
        {"C:\\..\\x", ""},
        {"C:\\a\\..\\..\\x", ""},
        {"\\\\server\\share\\..\\other\\x", ""},
        {"\\\\server\\..\\x", ""},
        {"C:\\a\\...\\x", ""},
        {"C:\\a\\ \\x", ""},
        {"C:\\a\\x.txt:stream", ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ComparablePath(C.Path), C.Comparable) << C.Path;
}

// An installation of Brindle Echo: destination, a VST 2 folder, Common
// Files\VST3, a Start-menu folder of its own, the user's Start menu and
// desktop for links, its registry root and its entry.
TLogScope EchoScope()
{
    // Folders go through AddComparablePath, so that they have the form in which the paths of log
    // lines are compared.
    TLogScope Scope;
    for (const char* Folder : {"C:\\Apps\\Echo\\", "C:\\Vst\\", "C:\\Common Files\\VST3\\", "C:\\Menu\\Brindle\\"})
        AddComparablePath(Scope.Folders, Folder);
    // These folders cover links that lie directly in them: "Echo.lnk" on the desktop is handed on,
    // but "Notes.txt" and "Sub\x.lnk" are not.
    for (const char* Folder : {"C:\\Menu\\", "C:\\Desktop\\"})
        AddComparablePath(Scope.LinkFolders, Folder);
    // Keys are written here in their final form: lower case, no leading backslash, one at the end.
    // The end matters, as it keeps "Software\Brindle\Echoes" from passing as part of
    // "software\brindle\echo\".
    Scope.Keys = {"software\\brindle\\echo\\",
                  "software\\microsoft\\windows\\currentversion\\uninstall\\brindle echo 2.00\\"};
    return Scope;
}

// A line is one letter for its kind, then a path or key. The letter decides as much as the path:
// "C:\Apps\" lies above the destination and is carried as a D line but not as an F line, and a T
// line isn't carried even for the destination itself.
TEST(LogScope, WhatAnEarlierLogHandsOn)
{
    const TLogScope Scope = EchoScope();
    const struct {
        const char* Line;
        bool Carried;
    } Cases[] = {
        {"FC:\\Apps\\Echo\\Readme.txt", true},
        {"DC:\\Apps\\Echo\\Docs\\", true},
        {"FC:\\Vst\\Echo.dll", true},
        {"Fc:\\common files\\vst3\\ECHO.VST3", true},
        {"FC:\\Menu\\Brindle\\Echo Readme.lnk", true},
        {"FC:\\Menu\\Echo Readme.lnk", true},
        {"FC:\\Desktop\\Echo.lnk", true},
        // The folders above its own: it may have created them.
        {"DC:\\Apps\\", true},
        {"EC:\\", true},
        {"EC:\\Common Files\\", true},
        {"M\\Software\\Brindle\\Echo\\2.0", true},
        {"U\\Software\\Wow6432Node\\Brindle\\Echo\\2.0\\Options", true},
        {"M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.00", true},
        // A planted log's lines.
        {"FC:\\victim\\keep.txt", false},
        {"TC:\\victimdir", false},
        {"TC:\\Apps\\Echo\\", false},
        {"CVictimClass\\shell", false},
        {"MSYSTEM\\CurrentControlSet\\Services\\VictimSvc", false},
        {"UControl Panel\\VictimPrefs", false},
        {"M\\Software\\Brindle", false},
        {"M\\Software\\Brindle\\Echoes", false},
        {"M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Reverb 1.10", false},
        {"FC:\\Apps\\Echo\\..\\..\\Windows\\x.dll", false},
        {"FC:\\Apps\\Echoes\\x.dll", false},
        {"DC:\\Apps\\Other\\", false},
        {"FC:\\Apps\\", false},
        {"FC:\\Menu\\Other\\x.lnk", false},
        {"FC:\\Desktop\\Notes.txt", false},
        {"FC:\\Desktop\\Sub\\x.lnk", false},
        {"FEcho\\x.dll", false},
        {"X?", false},
        {"F", false},
        {"", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsInScope(C.Line, Scope), C.Carried) << C.Line;
}

// Refuse answers a known letter with a target it may not have; Nothing answers an unknown letter
// or an empty line. The E rows give KeepFolder even for a relative path, where F and D lines are
// refused.
TEST(LogScope, WhatTheReplayDoes)
{
    TReplayScope Scope;
    // Bounds the T lines, which empty a folder with its contents: this folder and "Presets" below
    // it pass, while "C:\Apps\" above it and a path that climbs out through ".." are refused.
    Scope.OwnFolder = "c:\\apps\\echo\\";
    // Protects the folders themselves, not the files in them: "DC:\Vst" is kept, yet "FC:\Vst\Echo
    // (Mono).dll" is removed.
    Scope.KeptFolders = {"c:\\common files\\vst3\\", "c:\\vst\\"};
    // Names the one uninstall entry that the replay may delete: 2.01 goes, the entry of 2.00 is
    // refused.
    Scope.OwnRegistrations = {"Brindle Echo 2.01"};
    // Items that another installation needs too, in comparable form, so a file also ends in a
    // backslash. "C:\Vst\ECHO.DLL" matches the first one despite its capitals and is kept.
    Scope.Shared = {"c:\\vst\\echo.dll\\", "c:\\apps\\echo 2\\"};
    using A = TReplayAction;
    const struct {
        const char* Line;
        TReplayAction Action;
    } Cases[] = {
        {"FC:\\Apps\\Echo\\Readme.txt", A::RemoveFile},
        {"FC:\\Vst\\Echo (Mono).dll", A::RemoveFile},
        {"FC:\\Vst\\ECHO.DLL", A::KeepFile},
        {"DC:\\Apps\\Echo\\Docs\\", A::RemoveFolder},
        {"DC:\\Apps\\", A::RemoveFolder},
        // Folders that existed before, plug-in and shell folders stay.
        {"EC:\\Apps\\", A::KeepFolder},
        {"ERelative\\", A::KeepFolder},
        {"DC:\\Common Files\\VST3\\", A::KeepFolder},
        {"DC:\\Vst", A::KeepFolder},
        {"TC:\\Apps\\Echo\\Presets\\", A::EmptyFolder},
        {"TC:\\Apps\\Echo\\", A::EmptyFolder},
        {"M\\Software\\Brindle\\Echo\\2.0", A::DeleteKey},
        {"U\\Software\\Brindle\\Echo\\2.0", A::DeleteKey},
        {"M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01", A::DeleteKey},
        // What no installation writes.
        {"TC:\\victimdir", A::Refuse},
        {"TC:\\Apps\\Echo\\..\\Other\\", A::Refuse},
        {"TC:\\Apps\\", A::Refuse},
        {"T", A::Refuse},
        {"CVictimClass\\shell", A::Refuse},
        {"C\\Software\\Brindle", A::Refuse},
        {"MSYSTEM\\CurrentControlSet\\Services\\VictimSvc", A::Refuse},
        {"UControl Panel\\VictimPrefs", A::Refuse},
        {"M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.00", A::Refuse},
        {"FRelative.txt", A::Refuse},
        {"DRelative\\", A::Refuse},
        {"FC:\\a\\...\\x", A::Refuse},
        {"X?", A::Nothing},
        {"", A::Nothing},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ReplayAction(C.Line, Scope), C.Action) << C.Line;
    // A folder that another installation's items keep from being empty.
    EXPECT_TRUE(HoldsShared("c:\\apps\\", Scope));
    EXPECT_TRUE(HoldsShared("c:\\vst\\", Scope));
    // An item doesn't count as lying inside itself; only what is below the folder matters.
    EXPECT_FALSE(HoldsShared("c:\\apps\\echo 2\\", Scope));
    // The closing backslash tells the two apart: "c:\apps\echo 2\" has a space where
    // "c:\apps\echo\" ends.
    EXPECT_FALSE(HoldsShared("c:\\apps\\echo\\", Scope));
}

}  // namespace
