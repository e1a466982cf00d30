// Carrying an earlier installation's log into the log of the installation
// that replaces its uninstaller: what is carried, where it lands, and which
// folders take the earlier kind.
#include "data/EarlierLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(EarlierLog, Carried)
{
    const struct {
        const char* Name;
        TLogLines Earlier, Log, Merged;
    } Cases[] = {
        // The product folder was created by the earlier installation, found
        // by the new one; the plug-ins went to another VST 2 folder each.
        {"upgrade into the same folder",
         {"EC:\\P\\", "DC:\\P\\B\\", "DC:\\P\\B\\E\\", "FC:\\P\\B\\E\\a.txt", "EC:\\V1\\", "FC:\\V1\\x.dll",
          "U\\S\\E\\2.0", "M\\S\\E\\2.0", "M\\Un\\E 2.00"},
         {"EC:\\P\\B\\E\\", "FC:\\P\\B\\E\\a.txt", "EC:\\V2\\", "FC:\\V2\\x.dll", "U\\S\\E\\2.0", "M\\S\\E\\2.0",
          "M\\Un\\E 2.01"},
         {"EC:\\P\\", "DC:\\P\\B\\", "DC:\\P\\B\\E\\", "FC:\\P\\B\\E\\a.txt", "EC:\\V2\\", "FC:\\V2\\x.dll",
          "U\\S\\E\\2.0", "M\\S\\E\\2.0", "M\\Un\\E 2.01", "EC:\\V1\\", "FC:\\V1\\x.dll", "M\\Un\\E 2.00"}},
        // A subfolder only the earlier release had lands after its parent.
        {"a folder inside a new one",
         {"DC:\\V\\Old\\", "FC:\\V\\Old\\o.txt"},
         {"DC:\\V\\", "FC:\\V\\n.dll"},
         {"DC:\\V\\", "FC:\\V\\n.dll", "DC:\\V\\Old\\", "FC:\\V\\Old\\o.txt"}},
        {"letter case does not count",
         {"Fc:\\v\\X.DLL", "Dc:\\v\\", "U\\s\\E"},
         {"DC:\\V\\", "FC:\\V\\x.dll", "U\\S\\e"},
         {"DC:\\V\\", "FC:\\V\\x.dll", "U\\S\\e"}},
        {"the same key in another hive",
         {"U\\S\\E"}, {"M\\S\\E"}, {"M\\S\\E", "U\\S\\E"}},
        {"a line twice, unknown and empty lines",
         {"FC:\\a", "FC:\\A", "X?", "", "F", "EC:\\D\\", "EC:\\D\\"},
         {},
         {"EC:\\D\\", "FC:\\a"}},
    };
    for (const auto& C : Cases) {
        TLogLines Log = C.Log;
        CarryEarlierLog(Log, C.Earlier);
        EXPECT_EQ(Log, C.Merged) << C.Name;
    }
    // What was carried, for the silent log to mark: not the lines the new
    // log names itself, nor the folder whose created mark it took.
    TLogLines Log = Cases[0].Log;
    TLogLines Carried = CarryEarlierLog(Log, Cases[0].Earlier);
    std::sort(Carried.begin(), Carried.end());
    EXPECT_EQ(Carried, (TLogLines{"DC:\\P\\B\\", "EC:\\P\\", "EC:\\V1\\", "FC:\\V1\\x.dll", "M\\Un\\E 2.00"}));
}

// Folders that another registered installation created take the created
// mark where this one found them existing; nothing else changes.
TEST(EarlierLog, CreatedFoldersMarked)
{
    TLogLines Log = {"EC:\\P\\", "EC:\\P\\Brindle\\", "DC:\\P\\Brindle\\Echo 2\\", "Ec:\\p\\brindle\\shared",
                     "FC:\\P\\Brindle\\x.txt", "U\\Software\\Brindle", "ERelative\\"};
    MarkCreatedFolders(Log, {"c:\\p\\brindle\\", "c:\\p\\brindle\\shared\\", "c:\\p\\brindle\\x.txt\\"});
    EXPECT_EQ(Log, (TLogLines{"EC:\\P\\", "DC:\\P\\Brindle\\", "DC:\\P\\Brindle\\Echo 2\\", "Dc:\\p\\brindle\\shared",
                              "FC:\\P\\Brindle\\x.txt", "U\\Software\\Brindle", "ERelative\\"}));
}

}  // namespace
