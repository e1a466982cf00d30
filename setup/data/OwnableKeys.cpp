#include "OwnableKeys.h"

#include "common/TextUtils.h"

#include <vector>

namespace {

std::vector<std::string> KeyLevels(const std::string& Key)
{
    std::vector<std::string> Levels;
    size_t Start = 0;
    while (Start <= Key.size()) {
        size_t End = Key.find('\\', Start);
        if (End == std::string::npos)
            End = Key.size();
        if (End > Start)
            Levels.push_back(LowerCaseAscii(Key.substr(Start, End - Start)));
        Start = End + 1;
    }
    return Levels;
}

bool StartsWith(const std::vector<std::string>& Levels, const std::vector<std::string>& Prefix)
{
    if (Levels.size() < Prefix.size())
        return false;
    for (size_t I = 0; I < Prefix.size(); ++I)
        if (Levels[I] != Prefix[I])
            return false;
    return true;
}

}  // namespace

bool IsOwnableRegistryKey(const std::string& Key)
{
    std::vector<std::string> Levels = KeyLevels(Key);
    // A 32-bit program sees the same keys there.
    if (StartsWith(Levels, {"software", "wow6432node"}))
        Levels.erase(Levels.begin() + 1);
    if (Levels.size() < 2)
        return false;
    if (StartsWith(Levels, {"software", "microsoft", "windows", "currentversion", "uninstall"}))
        return Levels.size() > 5;
    for (const char* System : {"microsoft", "classes", "policies"})
        if (StartsWith(Levels, {"software", System}))
            return false;
    return true;
}
