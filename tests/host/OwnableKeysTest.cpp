// The keys that a replayed log may delete: what a damaged or handed-on line
// could name.
#include "data/OwnableKeys.h"

#include <gtest/gtest.h>

// Letter case and extra backslashes don't matter, and a Wow6432Node level is passed over:
// "Software\Wow6432Node" is refused just as "Software" is. The key must lie below Software, where
// one level is enough, as "Software\Brindle" shows. Under Microsoft, the accepted rows are the
// installation's own uninstall entry and a key below it.
TEST(OwnableKeys, KeysNoInstallationOwnsAreRefused)
{
    // The name has to match a whole level of the key. "Brindle Echo 2.01\Sub" is accepted because
    // the level ends after the name, while "Brindle Echo 2.01 LE" is another entry.
    const TLogLines Own = {"Brindle Echo 2.01"};
    // Keys come without the M or U letter that starts a log line, so a leading backslash is the
    // first character here.
    const struct {
        const char* Key;
        bool Ownable;
    } Cases[] = {
        {"\\Software\\Brindle\\Echo\\2.0", true},
        {"Software\\Brindle", true},
        {"\\\\Software\\\\Brindle\\", true},
        {"Software\\Wow6432Node\\Brindle\\Echo", true},
        {"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01", true},
        {"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\brindle echo 2.01", true},
        {"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01\\Sub", true},
        // Another product's entry, and one whose name begins like ours.
        {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Reverb 1.10", false},
        {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01 LE", false},
        {"", false},
        {"\\", false},
        {"\\\\\\", false},
        {"Software", false},
        {"\\Software\\", false},
        {"System", false},
        // Outside Software: Windows' own, whatever the level.
        {"Brindle\\Echo", false},
        {"SYSTEM\\CurrentControlSet\\Services\\VictimSvc", false},
        {"Control Panel\\VictimPrefs", false},
        {"Softwarex\\Brindle", false},
        {"Software\\Wow6432Node", false},
        {"Software\\Microsoft", false},
        {"software\\microsoft\\", false},
        {"Software\\Microsoft\\Windows", false},
        {"Software\\Microsoft\\Windows NT\\CurrentVersion", false},
        {"Software\\Microsoft\\Windows\\CurrentVersion", false},
        {"Software\\Microsoft\\Windows\\CurrentVersion\\Run", false},
        {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false},
        {"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\\\", false},
        {"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false},
        {"Software\\Classes", false},
        {"Software\\Classes\\CLSID", false},
        {"Software\\Policies", false},
        {"Software\\Policies\\Brindle", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsOwnableRegistryKey(C.Key, Own), C.Ownable) << C.Key;
    // Without an entry of its own, the replay deletes none below the list.
    EXPECT_FALSE(
        IsOwnableRegistryKey("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01", {}));
    EXPECT_FALSE(IsOwnableRegistryKey("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\x", {""}));
}
