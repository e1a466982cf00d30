/*
 * Implements TFileStream over a Win32 file handle, with two helpers that turn system error codes
 * into text. The constructor opens or creates the file and either stores a valid handle or throws,
 * so the other methods use the handle without checking it. Read, Write, Seek and Truncate all work
 * at the file position that Windows keeps with that handle. A failed call becomes an exception
 * whose text comes from the last system error.
 */
#include "Stream.h"

#include "Exceptions.h"

#include <windows.h>

#include <algorithm>

std::string SystemErrorMessage(int Code)
{
    // FormatMessageA allocates this buffer itself, so it has to be released with LocalFree.
    // Inserts are ignored because no arguments are passed for placeholders in the message.
    char* Text = nullptr;
    const DWORD Len = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(Code), 0, reinterpret_cast<char*>(&Text), 0, nullptr);
    // A code without a system text still gives a usable message, such as "System error code
    // 12345".
    std::string Result = Len ? std::string(Text, Len) : "System error code " + std::to_string(Code);
    if (Text)
        LocalFree(Text);
    // System messages end with a line break, which would split the sentence the callers build.
    while (!Result.empty() && (Result.back() == '\n' || Result.back() == '\r' || Result.back() == ' '))
        Result.pop_back();
    return Result;
}

int LastSystemError()
{
    return static_cast<int>(GetLastError());
}

TFileStream::TFileStream(const std::string& FileName, FileMode Mode) : FFileName(FileName)
{
    HANDLE H;
    if (Mode == FileMode::Create || Mode == FileMode::OpenOrCreateOwn) {
        // OPEN_ALWAYS keeps the content of a file already there, while CREATE_ALWAYS empties it.
        // In both modes others may read the file meanwhile but not write to it.
        const bool Own = Mode == FileMode::OpenOrCreateOwn;
        // Our own file: a link at its name is opened itself, not its target.
        H = CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        Own ? OPEN_ALWAYS : CREATE_ALWAYS,
                        Own ? FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL, nullptr);
        BY_HANDLE_FILE_INFORMATION Info;
        // An own file must be a plain file with a single name. A link, a folder, or a file that
        // has a second hard link is refused, since writing would change something reachable
        // elsewhere. Failing to get the information counts as a refusal too.
        if (Own && H != INVALID_HANDLE_VALUE &&
            (!GetFileInformationByHandle(H, &Info) ||
             (Info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
             Info.nNumberOfLinks != 1)) {
            CloseHandle(H);
            H = INVALID_HANDLE_VALUE;
            // Set after CloseHandle, which may change the last error. The exception below reads
            // this code for its text.
            SetLastError(ERROR_ACCESS_DENIED);
        }
        if (H == INVALID_HANDLE_VALUE)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " +
                                SystemErrorMessage(LastSystemError()));
    } else {
        const DWORD Access = Mode == FileMode::OpenRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
        // Unlike the creating modes, this also lets others have the file open for writing.
        H = CreateFileA(FileName.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (H == INVALID_HANDLE_VALUE)
            throw EFOpenError("Cannot open file \"" + FileName + "\". " +
                              SystemErrorMessage(LastSystemError()));
    }
    FHandle = reinterpret_cast<intptr_t>(H);
}

TFileStream::~TFileStream()
{
    // A constructor that throws never gets its destructor run, so the handle here is one that was
    // opened.
    CloseHandle(reinterpret_cast<HANDLE>(FHandle));
}

size_t TFileStream::Read(void* Buffer, size_t Count)
{
    // ReadFile takes a 32-bit count, so large requests go in pieces of at most 1 GiB: 2.5 GiB
    // takes at least three calls. A short piece does not end the loop, only zero bytes do, which
    // means the end of the file. The result is then less than Count.
    size_t Total = 0;
    while (Total < Count) {
        const DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Count - Total, 1u << 30));
        DWORD Got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(FHandle), static_cast<char*>(Buffer) + Total, Chunk,
                      &Got, nullptr))
            throw EReadError("Stream read error: " + SystemErrorMessage(LastSystemError()));
        if (Got == 0)
            break;
        Total += Got;
    }
    return Total;
}

size_t TFileStream::Write(const void* Buffer, size_t Count)
{
    // Split into pieces like Read. If the system accepts zero bytes without an error, the loop
    // stops and the smaller total tells the caller.
    size_t Total = 0;
    while (Total < Count) {
        const DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Count - Total, 1u << 30));
        DWORD Put = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(FHandle), static_cast<const char*>(Buffer) + Total,
                       Chunk, &Put, nullptr))
            throw EWriteError("Stream write error: " + SystemErrorMessage(LastSystemError()));
        if (Put == 0)
            break;
        Total += Put;
    }
    return Total;
}

int64_t TFileStream::Seek(int64_t Offset, SeekOrigin Origin)
{
    const DWORD Method = Origin == SeekOrigin::Begin     ? FILE_BEGIN
                         : Origin == SeekOrigin::Current ? FILE_CURRENT
                                                         : FILE_END;
    LARGE_INTEGER Distance, Result;
    // Offset is signed, so it can go backwards from the current position or the end. A target
    // before the start of the file fails and throws.
    Distance.QuadPart = Offset;
    if (!SetFilePointerEx(reinterpret_cast<HANDLE>(FHandle), Distance, &Result, Method))
        throw EStreamError("Seek error: " + SystemErrorMessage(LastSystemError()));
    return Result.QuadPart;
}

void TFileStream::Truncate()
{
    // The file ends at the current position afterwards, so the caller has to seek to the wanted
    // length first.
    if (!SetEndOfFile(reinterpret_cast<HANDLE>(FHandle)))
        throw EWriteError("Stream write error: " + SystemErrorMessage(LastSystemError()));
}
