#include "LogScope.h"

#include "common/PathUtils.h"
#include "common/TextUtils.h"

namespace {

bool IsIn(const TLogLines& Lines, const std::string& Path)
{
    return IndexOf(Lines, Path) < Lines.size();
}

// Whether the comparable path Path ("...\\name.lnk\\") names a link directly
// in one of Folders.
bool IsLinkIn(const std::string& Path, const TLogLines& Folders)
{
    const size_t Size = Path.size();
    if (Size < 6 || Path.compare(Size - 5, 4, ".lnk") != 0)
        return false;
    return IsIn(Folders, Path.substr(0, Path.rfind('\\', Size - 2) + 1));
}

// Folders that hosts and Windows own, never removed, also where an
// installation created them: the shell folders, and the plug-in folders that
// hosts look in with the folders above them, which stay with them. A VST 2
// folder chosen for an installation existed before it, and stays as every
// such folder does. Each is a shell folder, given by the digit of its
// TSpecialFolder, and the path below it.
const char* const KeptBelowShellFolders[] = {
    "0", "1", "2", "3",  // the desktop, documents, the Start menu's Programs, application data
    "4", "4\\VSTPlugins", "4\\Steinberg", "4\\Steinberg\\VSTPlugins",  // Program Files
    "5", "5\\VST2", "5\\VST3", "5\\CLAP", "5\\Steinberg", "5\\Steinberg\\VST2",  // Common Files
    "5\\Avid", "5\\Avid\\Audio", "5\\Avid\\Audio\\Plug-Ins",  // and the folders above
    "5\\Digidesign", "5\\Digidesign\\DAE", "5\\Digidesign\\DAE\\Plug-Ins",  // the kept ones
    "6", "6\\VST2", "6\\VST3", "6\\Steinberg", "6\\Steinberg\\VST2",  // the 32-bit programs' Common Files
    "7", "8",  // the Start menu's Programs and the desktop of all users
};
static_assert(sfDesktop == 0 && sfMyDocuments == 1 && sfPrograms == 2 && sfAppData == 3 && sfProgramFiles == 4 &&
              sfCommonFiles == 5 && sfCommonFilesX86 == 6 && sfCommonPrograms == 7 && sfCommonDesktop == 8);

}  // namespace

std::string ComparablePath(const std::string& Path)
{
    if (!IsAbsolutePath(Path))
        return std::string();
    // "c:\" or "\\", then levels; a UNC path's first two, server and share,
    // belong to its root, which ".." never leaves.
    const bool Unc = Path[1] != ':';
    std::string Result = LowerCaseAscii(Path.substr(0, Unc ? 2 : 3));
    int RootLevels = Unc ? 2 : 0;
    size_t Root = Result.size(), Level = Root;
    for (size_t I = Root; I <= Path.size(); ++I) {
        const char C = I < Path.size() ? Path[I] : '\\';
        if (C != '\\' && C != '/') {
            Result += C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
            continue;
        }
        const size_t Length = Result.size() - Level;
        if (Length <= 2 && Result.find_first_not_of('.', Level) == std::string::npos) {
            // "", "." or "..": no level, this one, the one above.
            if (Length == 2) {
                if (RootLevels > 0 || Level <= Root)
                    return std::string();
                Level = Result.rfind('\\', Level - 2) + 1;
            }
            Result.resize(Level);
            continue;
        }
        // Windows drops trailing dots and blanks; a level of nothing else
        // ("...") or with a stream name ("a:b") is no plain name.
        while (Result.back() == '.' || Result.back() == ' ')
            Result.pop_back();
        if (Result.size() <= Level || Result.find(':', Level) != std::string::npos)
            return std::string();
        Result += '\\';
        Level = Result.size();
        if (RootLevels > 0 && --RootLevels == 0)
            Root = Level;
    }
    return RootLevels > 0 ? std::string() : Result;
}

bool AddComparablePath(TLogLines& Paths, const std::string& Path)
{
    std::string Comparable = ComparablePath(Path);
    if (Comparable.empty())
        return false;
    Paths.push_back(std::move(Comparable));
    return true;
}

bool IsInScope(const std::string& Line, const TLogScope& Scope)
{
    if (Line.size() < 2)
        return false;
    const char Kind = Line[0];
    const std::string Text = Line.substr(1);
    if (Kind == lkMachineKey || Kind == lkUserKey) {
        const std::string Key = ComparableKey(Text);
        for (const std::string& Own : Scope.Keys)
            if (IsAtOrBelow(Key, Own))
                return true;
        return false;
    }
    if (Kind != lkFile && Kind != lkFolder && Kind != lkExistingFolder)
        return false;
    const std::string Path = ComparablePath(Text);
    if (Path.empty())
        return false;
    for (const std::string& Folder : Scope.Folders)
        if (IsAtOrBelow(Path, Folder) || (Kind != lkFile && IsAtOrBelow(Folder, Path)))
            return true;
    return Kind == lkFile && IsLinkIn(Path, Scope.LinkFolders);
}

TReplayAction ReplayAction(const std::string& Line, const TReplayScope& Scope)
{
    if (Line.empty())
        return TReplayAction::Nothing;
    const std::string Text = Line.substr(1);
    const std::string Path = ComparablePath(Text);
    switch (Line[0]) {
    case lkMachineKey:
    case lkUserKey:
        return IsOwnableRegistryKey(Text, Scope.OwnRegistrations) ? TReplayAction::DeleteKey : TReplayAction::Refuse;
    case lkExistingFolder:
        return TReplayAction::KeepFolder;
    case lkFile:
        if (Path.empty())
            return TReplayAction::Refuse;
        return IsIn(Scope.Shared, Path) ? TReplayAction::KeepFile : TReplayAction::RemoveFile;
    case lkFolder:
        if (Path.empty())
            return TReplayAction::Refuse;
        return IsIn(Scope.KeptFolders, Path) ? TReplayAction::KeepFolder : TReplayAction::RemoveFolder;
    case lkTree:
        // It would delete every file in the folder: only in the product's own.
        return !Path.empty() && IsAtOrBelow(Path, Scope.OwnFolder) ? TReplayAction::EmptyFolder
                                                                   : TReplayAction::Refuse;
    case lkClassesKey:
        return TReplayAction::Refuse;
    default:
        return TReplayAction::Nothing;
    }
}

TLogLines KeptFolders(TShellFolderLookup ShellFolder)
{
    TLogLines Folders;
    for (const char* Kept : KeptBelowShellFolders)
        AddComparablePath(Folders, ShellFolder(static_cast<TSpecialFolder>(Kept[0] - '0')) + (Kept + 1));
    return Folders;
}

bool HoldsShared(const std::string& Folder, const TReplayScope& Scope)
{
    for (const std::string& Path : Scope.Shared)
        if (Path != Folder && IsAtOrBelow(Path, Folder))
            return true;
    return false;
}
