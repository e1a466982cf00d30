/*
 * Answers the rest of the tool's questions about the machine through the ANSI Win32 calls: folder
 * listings, paths, code pages, calendar time and the program's own place. Names therefore arrive
 * in the system's ANSI code page, and Recode carries them to Windows-1252 and back by way of
 * UTF-16. The functions share no state, and those that can fail report it by false or an empty
 * string rather than by throwing.
 */
#include "HostSystem.h"

#include "common/FileEnumerator.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace HostSystem {

namespace {

// FILETIME counts 100 ns steps since 1601.
int64_t UnixSeconds(const FILETIME& Time)
{
    // The high half is widened to 64 bits before the shift; shifting a 32-bit DWORD by 32 would be
    // undefined.
    const int64_t Ticks = static_cast<int64_t>(uint64_t(Time.dwHighDateTime) << 32 | Time.dwLowDateTime);
    constexpr int64_t TicksPerSecond = 10000000, From1601To1970 = 11644473600;
    // Floor division: times before 1970 round down, as on POSIX.
    const int64_t Seconds = Ticks / TicksPerSecond - (Ticks % TicksPerSecond < 0 ? 1 : 0);
    // Half a second before 1970 is 116444735995000000 ticks, which divide to 11644473599 seconds
    // and give -1.
    return Seconds - From1601To1970;
}

// Text in code page From, in code page To; false when a character has no
// place in To.
bool Recode(const std::string& Text, UINT From, UINT To, std::string& Result)
{
    Result.clear();
    // MultiByteToWideChar fails on a length of zero, so empty text must be answered here.
    if (Text.empty() || From == To) {
        Result = Text;
        return true;
    }
    const int Length = static_cast<int>(Text.size());
    const int WideLength = MultiByteToWideChar(From, MB_ERR_INVALID_CHARS, Text.data(), Length, nullptr, 0);
    if (WideLength <= 0)
        return false;
    std::vector<wchar_t> Wide(static_cast<size_t>(WideLength));
    MultiByteToWideChar(From, MB_ERR_INVALID_CHARS, Text.data(), Length, Wide.data(), WideLength);
    BOOL Lossy = FALSE;
    // Without WC_NO_BEST_FIT_CHARS Windows would swap in a similar-looking character and not
    // report the loss.
    const int Bytes = WideCharToMultiByte(To, WC_NO_BEST_FIT_CHARS, Wide.data(), WideLength, nullptr, 0,
                                          nullptr, &Lossy);
    if (Bytes <= 0 || Lossy)
        return false;
    Result.resize(static_cast<size_t>(Bytes));
    WideCharToMultiByte(To, WC_NO_BEST_FIT_CHARS, Wide.data(), WideLength, Result.data(), Bytes, nullptr, nullptr);
    return true;
}

constexpr UINT SetupDataCodePage = 1252;

}  // namespace

bool ListFolder(const std::string& Folder, std::vector<TFolderEntry>& Entries)
{
    TFileEnumerator Found(JoinPath(Folder, "*"), faAnyFile);
    if (!Found.Next())
        return false;  // even an empty folder lists "." and ".."
    // The continue below jumps to the loop's condition, so a skipped entry still advances the
    // listing.
    do {
        const WIN32_FIND_DATAA& Data = Found.Data();
        TFolderEntry Entry;
        Entry.Name = Data.cFileName;
        if (Entry.Name == "." || Entry.Name == "..")
            continue;
        // A link to a folder carries both attributes, so the link test has to come first.
        if (Data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            Entry.Kind = TEntryKind::Link;
        else if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Entry.Kind = TEntryKind::Folder;
        else
            Entry.Kind = TEntryKind::File;
        Entry.Size = static_cast<int64_t>(uint64_t(Data.nFileSizeHigh) << 32 | Data.nFileSizeLow);
        Entry.ModifiedTime = UnixSeconds(Data.ftLastWriteTime);
        Entries.push_back(std::move(Entry));
    } while (Found.Next());
    return true;
}

bool IsFolder(const std::string& Path)
{
    const DWORD Attributes = GetFileAttributesA(Path.c_str());
    // INVALID_FILE_ATTRIBUTES has the folder bit set too, so it must be ruled out first.
    return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string JoinPath(const std::string& Folder, const std::string& Name)
{
    // An empty Folder yields "\Name", at the drive's root; TOutputFolder::PathOf tests for that
    // case before it calls.
    const bool Separated = !Folder.empty() && (Folder.back() == '\\' || Folder.back() == '/');
    return Separated ? Folder + Name : Folder + "\\" + Name;
}

bool NameToCp1252(const std::string& Name, std::string& Cp1252)
{
    return Recode(Name, GetACP(), SetupDataCodePage, Cp1252);
}

std::string Cp1252ToName(const std::string& Cp1252)
{
    std::string Name;
    return Recode(Cp1252, SetupDataCodePage, GetACP(), Name) ? Name : Cp1252;
}

bool CalendarTime(int64_t Seconds, bool Utc, std::tm& Parts)
{
    const __time64_t T = Seconds;
    return (Utc ? _gmtime64_s(&Parts, &T) : _localtime64_s(&Parts, &T)) == 0;
}

int ProcessId()
{
    return static_cast<int>(GetCurrentProcessId());
}

bool ErrorOutputIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

std::string ProgramFolder()
{
    char Self[MAX_PATH + 1];
    const DWORD Len = GetModuleFileNameA(nullptr, Self, sizeof Self);
    // A path that does not fit is cut off and reported with the buffer's full size.
    if (Len == 0 || Len >= sizeof Self)
        return std::string();
    const std::string Path(Self, Len);
    // The trailing separator stays. Without one find_last_of gives npos, and npos + 1 is 0, so the
    // result is empty.
    return Path.substr(0, Path.find_last_of("\\/") + 1);
}

}  // namespace HostSystem
