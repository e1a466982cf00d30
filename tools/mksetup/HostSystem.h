// What mksetup asks of the system it runs on: folder listings, file names
// and times, its own process and place. One implementation per system; the
// rest of mksetup is the same on Linux and Windows.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace HostSystem {

enum class TEntryKind { File, Folder, Link, Other };

struct TFolderEntry {
    std::string Name;  // as the system spells it
    TEntryKind Kind = TEntryKind::Other;
    int64_t Size = 0;
    int64_t ModifiedTime = 0;  // seconds since 1970
};

// The entries of Folder without "." and ".."; links are listed as links, not
// followed. False when the folder cannot be read (LastSystemError() says why).
bool ListFolder(const std::string& Folder, std::vector<TFolderEntry>& Entries);
bool IsFolder(const std::string& Path);
// Path of Name inside Folder.
std::string JoinPath(const std::string& Folder, const std::string& Name);

// A name on this system as a setup data name (Windows-1252), and back; false
// when it cannot be written in that code page.
bool NameToCp1252(const std::string& Name, std::string& Cp1252);
std::string Cp1252ToName(const std::string& Cp1252);

// Seconds since 1970 as calendar parts, in UTC or local time.
bool CalendarTime(int64_t Seconds, bool Utc, std::tm& Parts);

int ProcessId();
bool ErrorOutputIsTerminal();
// The folder of the running program, with a trailing separator; empty when
// unknown.
std::string ProgramFolder();

}  // namespace HostSystem
