#include "OwnableKeys.h"

#include <cstring>

namespace {

// Whether the levels of Path (as IsOwnableRegistryKey writes it) begin with
// those of Prefix.
bool StartsWithLevels(const std::string& Path, const char* Prefix)
{
    const size_t Length = std::strlen(Prefix);
    return Path.compare(0, Length, Prefix) == 0 && (Path.size() == Length || Path[Length] == '\\');
}

}  // namespace

bool IsOwnableRegistryKey(const std::string& Key)
{
    // Lower case, one backslash between levels and none outside them.
    std::string Path;
    bool Separated = false;
    for (char C : Key) {
        if (C == '\\') {
            Separated = !Path.empty();
            continue;
        }
        if (Separated)
            Path += '\\';
        Separated = false;
        Path += C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
    }
    // A 32-bit program sees the same keys there.
    if (StartsWithLevels(Path, "software\\wow6432node"))
        Path.erase(std::strlen("software"), std::strlen("\\wow6432node"));
    if (Path.find('\\') == std::string::npos)
        return false;
    const char* const Uninstall = "software\\microsoft\\windows\\currentversion\\uninstall";
    if (StartsWithLevels(Path, Uninstall))
        return Path.size() > std::strlen(Uninstall);
    for (const char* System : {"software\\microsoft", "software\\classes", "software\\policies"})
        if (StartsWithLevels(Path, System))
            return false;
    return true;
}
