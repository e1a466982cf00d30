#include "EarlierLog.h"

#include "LogScope.h"
#include "common/TextUtils.h"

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

}  // namespace

TLogLines CarryEarlierLog(TLogLines& Log, const TLogLines& Earlier)
{
    TLogLines Carried;
    // What each line of Log names (empty for an unknown line), kept in step
    // with Log; a log holds a few hundred lines, so a linear search does.
    TLogLines Names;
    for (const std::string& Line : Log)
        Names.push_back(IsKnownLine(Line) ? Named(Line) : std::string());
    TLogLines Last;       // files and keys, replayed first
    TLogLines LastNames;  // what Last names
    for (const std::string& Line : Earlier) {
        if (!IsKnownLine(Line))
            continue;
        const std::string Name = Named(Line);
        const size_t Again = IndexOf(Names, Name);
        if (Again < Names.size()) {
            if (Log[Again][0] == lkExistingFolder && IsFolderLine(Line))
                Log[Again][0] = Line[0];
            continue;
        }
        if (IndexOf(LastNames, Name) < LastNames.size())
            continue;
        if (!IsFolderLine(Line)) {
            LastNames.push_back(Name);
            Last.push_back(Line);
            continue;
        }
        // In front of the first line inside the folder: the replay reaches
        // the folder after everything in it.
        size_t At = 0;
        while (At < Log.size() && !IsInside(Log[At], Name))
            ++At;
        Log.insert(Log.begin() + At, Line);
        Names.insert(Names.begin() + At, Name);
        Carried.push_back(Line);
    }
    Log.insert(Log.end(), Last.begin(), Last.end());
    Carried.insert(Carried.end(), Last.begin(), Last.end());
    return Carried;
}

void MarkCreatedFolders(TLogLines& Log, const TLogLines& Created)
{
    for (std::string& Line : Log)
        if (!Line.empty() && Line[0] == lkExistingFolder &&
            IndexOf(Created, ComparablePath(Line.substr(1))) < Created.size())
            Line[0] = lkFolder;
}

void TInstallLog::Carry(const TLogLines& Earlier, const TLogLines& NotCarried)
{
    FCarried = CarryEarlierLog(FLines, Earlier);
    FNotCarried = NotCarried;
}

void TInstallLog::MarkCreated(const TLogLines& Folders)
{
    MarkCreatedFolders(FLines, Folders);
}
