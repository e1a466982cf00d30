/*
 * Brings registry key names to one spelling and decides by their text alone whether a key may be
 * deleted; the registry is not opened here. ComparableKey ends each level in a backslash, so the
 * plain prefix test of IsAtOrBelow respects whole levels, and IsOwnableRegistryKey builds on both.
 */
#include "OwnableKeys.h"

namespace {

// Software\Wow6432Node\..., which a 32-bit program sees as Software\...
constexpr std::string_view Redirected = "software\\wow6432node\\";
constexpr std::string_view Software = Redirected.substr(0, 9);

}  // namespace

std::string ComparableKey(const std::string& Key)
{
    std::string Path;
    bool InLevel = false;
    for (char C : Key) {
        if (C == '\\') {
            if (InLevel)
                Path += '\\';
            InLevel = false;
            continue;
        }
        InLevel = true;
        Path += C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
    }
    if (InLevel)
        Path += '\\';
    // Cuts the 12 characters after "software\", so Software\Wow6432Node\Acme becomes
    // software\acme\.
    if (IsAtOrBelow(Path, Redirected))
        Path.erase(Software.size(), Redirected.size() - Software.size());
    return Path;
}

std::string UninstallEntryKey(const std::string& Name)
{
    std::string Key = "\\";
    Key += UninstallListKey;
    Key += '\\';
    Key += Name;
    return Key;
}

bool IsAtOrBelow(const std::string& Path, std::string_view Parent)
{
    // An empty Parent would be a prefix of everything, so it matches nothing.
    return !Parent.empty() && Path.compare(0, Parent.size(), Parent) == 0;
}

bool IsOwnableRegistryKey(const std::string& Key, const TLogLines& OwnRegistrations)
{
    const std::string Path = ComparableKey(Key);
    if (Path.size() <= Software.size() || !IsAtOrBelow(Path, Software))
        return false;
    const std::string_view List = "software\\microsoft\\windows\\currentversion\\uninstall\\";
    if (IsAtOrBelow(Path, List)) {
        for (const std::string& Name : OwnRegistrations) {
            const std::string Own = ComparableKey(Name);
            // An empty name would match every entry of the list. The backslash that ends Own keeps
            // "acme\" from covering "acme2\".
            if (!Own.empty() && Path.compare(List.size(), Own.size(), Own) == 0)
                return true;
        }
        return false;
    }
    for (const std::string_view System : {"software\\microsoft\\", "software\\classes\\", "software\\policies\\"})
        if (IsAtOrBelow(Path, System))
            return false;
    return true;
}
