// The install log: ordered lines, each a kind letter followed by a path or a
// registry key, replayed backwards by the uninstaller.
#pragma once

#include <string>
#include <vector>

// Each kind is the letter that starts its lines.
enum TLogKind : char {
    lkFile = 'F',            // a file written by the installation
    lkFolder = 'D',          // a folder the installation created
    lkTree = 'T',            // a folder whose files all belong to the installation
    lkUserKey = 'U',         // a key under HKEY_CURRENT_USER
    lkClassesKey = 'C',      // a key under HKEY_CLASSES_ROOT
    lkMachineKey = 'M',      // a key under HKEY_LOCAL_MACHINE
    lkExistingFolder = 'E',  // a folder that already existed
};

constexpr char LogKindLetters[] = {lkFile,       lkFolder,     lkTree,           lkUserKey,
                                   lkClassesKey, lkMachineKey, lkExistingFolder, '\0'};

// Whether lines of Kind name a file or folder rather than a registry key.
constexpr bool IsOnDisk(TLogKind Kind)
{
    return Kind == lkFile || Kind == lkFolder || Kind == lkTree || Kind == lkExistingFolder;
}

inline std::string LogLine(TLogKind Kind, const std::string& Text)
{
    return static_cast<char>(Kind) + Text;
}

using TLogLines = std::vector<std::string>;

// Where Line stands in Lines, or Lines.size(). A log holds a few thousand
// lines at most: a linear search does.
inline size_t IndexOf(const TLogLines& Lines, const std::string& Line)
{
    size_t I = 0;
    while (I < Lines.size() && Lines[I] != Line)
        ++I;
    return I;
}

// The log that an install run writes as it goes, and what it carried on of
// the earlier installation's log that its uninstaller replaces.
class TInstallLog {
public:
    void Add(TLogKind Kind, const std::string& Text) { FLines.push_back(LogLine(Kind, Text)); }
    void Append(const TLogLines& Lines) { FLines.insert(FLines.end(), Lines.begin(), Lines.end()); }
    const TLogLines& Lines() const { return FLines; }

    // The earlier log's lines taken on (EarlierLog.cpp), and those left out.
    void Carry(const TLogLines& Earlier, const TLogLines& NotCarried);
    // Gives the created mark to folders found existing that another
    // installation of ours created (EarlierLog.cpp).
    void MarkCreated(const TLogLines& Folders);
    const TLogLines& Carried() const { return FCarried; }
    const TLogLines& NotCarried() const { return FNotCarried; }

private:
    TLogLines FLines;
    TLogLines FCarried;
    TLogLines FNotCarried;
};
