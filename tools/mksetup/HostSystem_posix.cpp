/*
 * Answers mksetup's questions about files, time and process with POSIX calls, taking file names as
 * UTF-8 and leaving their conversion to Cp1252. ProgramFolder also relies on Linux's /proc.
 */
#include "HostSystem.h"

#include "Cp1252.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace HostSystem {

// Appends to Entries without clearing it, in the order readdir gives. If one entry cannot be
// examined the whole listing fails, leaving those already added.
bool ListFolder(const std::string& Folder, std::vector<TFolderEntry>& Entries)
{
    // The deleter closes the folder on every way out.
    std::unique_ptr<DIR, int (*)(DIR*)> Dir(opendir(Folder.c_str()), closedir);
    if (!Dir)
        return false;
    while (const dirent* Item = readdir(Dir.get())) {
        TFolderEntry Entry;
        Entry.Name = Item->d_name;
        if (Entry.Name == "." || Entry.Name == "..")
            continue;
        struct stat Info;
        // lstat describes a link itself, where stat would describe its target.
        if (lstat(JoinPath(Folder, Entry.Name).c_str(), &Info) != 0)
            return false;
        if (S_ISLNK(Info.st_mode))
            Entry.Kind = TEntryKind::Link;
        else if (S_ISDIR(Info.st_mode))
            Entry.Kind = TEntryKind::Folder;
        else if (S_ISREG(Info.st_mode))
            Entry.Kind = TEntryKind::File;
        Entry.Size = Info.st_size;
        Entry.ModifiedTime = Info.st_mtime;
        Entries.push_back(std::move(Entry));
    }
    return true;
}

bool IsFolder(const std::string& Path)
{
    // Unlike ListFolder, this follows links, so a link to a folder counts as one.
    struct stat Info;
    return stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

std::string JoinPath(const std::string& Folder, const std::string& Name)
{
    return Folder + "/" + Name;
}

bool NameToCp1252(const std::string& Name, std::string& Cp1252)
{
    return Utf8ToCp1252(Name, Cp1252);
}

std::string Cp1252ToName(const std::string& Cp1252)
{
    return Cp1252ToUtf8(Cp1252);
}

bool CalendarTime(int64_t Seconds, bool Utc, std::tm& Parts)
{
    const time_t T = static_cast<time_t>(Seconds);
    // Null means the year does not fit in Parts.
    return (Utc ? gmtime_r(&T, &Parts) : localtime_r(&T, &Parts)) != nullptr;
}

int ProcessId()
{
    return static_cast<int>(getpid());
}

bool ErrorOutputIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

std::string ProgramFolder()
{
    char Self[4096];
    const ssize_t Len = readlink("/proc/self/exe", Self, sizeof Self - 1);
    if (Len <= 0)
        return std::string();
    // readlink adds no terminating zero, so the length bounds the string. "/opt/tools/mksetup"
    // then yields "/opt/tools/", to which callers append a file name directly.
    const std::string Path(Self, static_cast<size_t>(Len));
    return Path.substr(0, Path.rfind('/') + 1);
}

}  // namespace HostSystem
