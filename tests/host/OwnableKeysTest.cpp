// The keys that a replayed log may delete: what a damaged line could name.
#include "data/OwnableKeys.h"

#include <gtest/gtest.h>

TEST(OwnableKeys, KeysNoInstallationOwnsAreRefused)
{
    const struct {
        const char* Key;
        bool Ownable;
    } Cases[] = {
        {"\\Software\\Brindle\\Echo\\2.0", true},
        {"Software\\Brindle", true},
        {"\\\\Software\\\\Brindle\\", true},
        {"Software\\Wow6432Node\\Brindle\\Echo", true},
        {"Brindle\\Echo", true},
        {"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindle Echo 2.01", true},
        {"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\Brindle Echo 2.01", true},
        {"", false},
        {"\\", false},
        {"\\\\\\", false},
        {"Software", false},
        {"\\Software\\", false},
        {"System", false},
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
        EXPECT_EQ(IsOwnableRegistryKey(C.Key), C.Ownable) << C.Key;
}
