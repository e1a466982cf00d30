#include "EarlierLog.h"

#include "common/TextUtils.h"

#include <map>

namespace {

bool IsFolderLine(const std::string& Line)
{
    return Line[0] == lkFolder || Line[0] == lkTree || Line[0] == lkExistingFolder;
}

// What a line names: its path for a file or folder, the letter and key for
// a key; letter case does not count.
std::string Named(const std::string& Line)
{
    const std::string Path = LowerCaseAscii(Line.substr(1));
    return IsOnDisk(static_cast<TLogKind>(Line[0])) ? Path : Line[0] + Path;
}

bool IsKnownLine(const std::string& Line)
{
    return Line.size() > 1 && Contains(LogKindLetters, Line.substr(0, 1));
}

// Whether Line names something inside the folder named Folder.
bool IsInside(const std::string& Line, const std::string& Folder)
{
    return IsKnownLine(Line) && IsOnDisk(static_cast<TLogKind>(Line[0])) &&
           Named(Line).compare(0, Folder.size(), Folder) == 0;
}

constexpr size_t NotInLog = static_cast<size_t>(-1);

}  // namespace

void CarryEarlierLog(TLogLines& Log, const TLogLines& Earlier)
{
    std::map<std::string, size_t> Logged;  // what Log names, at its first line
    for (size_t I = 0; I < Log.size(); ++I)
        if (IsKnownLine(Log[I]))
            Logged.emplace(Named(Log[I]), I);
    TLogLines Last;  // files and keys, replayed first
    for (const std::string& Line : Earlier) {
        if (!IsKnownLine(Line))
            continue;
        const std::string Name = Named(Line);
        const auto Again = Logged.find(Name);
        if (Again != Logged.end()) {
            if (Again->second != NotInLog && Log[Again->second][0] == lkExistingFolder && IsFolderLine(Line))
                Log[Again->second][0] = Line[0];
            continue;
        }
        if (!IsFolderLine(Line)) {
            Logged.emplace(Name, NotInLog);
            Last.push_back(Line);
            continue;
        }
        // In front of the first line inside the folder: the replay reaches
        // the folder after everything in it.
        size_t At = 0;
        while (At < Log.size() && !IsInside(Log[At], Name))
            ++At;
        Log.insert(Log.begin() + At, Line);
        for (auto& Entry : Logged)
            if (Entry.second != NotInLog && Entry.second >= At)
                ++Entry.second;
        Logged.emplace(Name, At);
    }
    Log.insert(Log.end(), Last.begin(), Last.end());
}
