/*
 * Writes the log of a silent run and puts install log lines into readable words. Opening the log
 * checks that an existing file begins with the log's header before emptying it; after that each
 * line goes straight to the file with its time. Without a file name there is no stream, and adding
 * lines does nothing, so callers need not ask whether a log was wanted.
 */
#include "SilentLog.h"

#include "MachineTargets.h"

#include "common/Exceptions.h"

#include <windows.h>

#include <cstring>

namespace {

// The first line of every log; a file that begins otherwise is not ours to
// replace.
const char LogHeader[] = "Setup silent run log\r\n";

}  // namespace

TSilentLog::TSilentLog(const std::string& FileName)
{
    if (FileName.empty())
        return;
    FFile = std::make_unique<TFileStream>(FileName, FileMode::OpenOrCreateOwn);
    char Start[sizeof(LogHeader) - 1] = {};
    // A new or empty file reads 0 bytes and is accepted. The header has 22 characters; a shorter
    // file leaves zeros in Start and so does not match.
    if (FFile->Read(Start, sizeof Start) != 0 && std::memcmp(Start, LogHeader, sizeof Start) != 0)
        throw EFCreateError(FileName + ": no log of Setup");
    FFile->SetPosition(0);
    FFile->Truncate();
    FFile->WriteBuffer(LogHeader, sizeof Start);
}

void TSilentLog::Add(const std::string& Line)
{
    if (!FFile)
        return;
    SYSTEMTIME Now;
    GetLocalTime(&Now);
    char Stamp[32];
    wsprintfA(Stamp, "[%04u-%02u-%02u %02u:%02u:%02u] ", Now.wYear, Now.wMonth, Now.wDay, Now.wHour, Now.wMinute,
              Now.wSecond);
    std::string Text = Stamp;
    // Several breaks in a row give one blank: "A\r\rB" becomes "A B". The stamp ends with a blank,
    // so Text is not empty and a leading break adds nothing.
    for (const char C : Line)
        if (C != '\r')
            Text += C;
        else if (Text.back() != ' ')
            Text += ' ';
    Text += "\r\n";
    FFile->WriteBuffer(Text.data(), Text.size());
}

int TSilentLog::Finish(int ExitCode)
{
    try {
        Add("Exit code: " + std::to_string(ExitCode));
    } catch (const std::exception&) {
    }
    return ExitCode;
}

std::string LoggedItem(const std::string& Line)
{
    // Kinds and Texts run in parallel: the position found in one picks the text in the other, so
    // both must change together.
    static const char Kinds[] = {lkFile,       lkFolder,  lkTree,      lkExistingFolder,
                                 lkMachineKey, lkUserKey, lkClassesKey};
    static const char* const Texts[] = {"File ",
                                        "Folder ",
                                        "Folder ",
                                        "Existing folder ",
                                        "Key HKEY_LOCAL_MACHINE\\",
                                        "Key HKEY_CURRENT_USER\\",
                                        "Key HKEY_CLASSES_ROOT\\"};
    const void* Kind = Line.empty() ? nullptr : std::memchr(Kinds, Line[0], sizeof Kinds);
    if (!Kind)
        return Line;
    std::string Item = Texts[static_cast<const char*>(Kind) - Kinds];
    // A key, logged as written in Setup.ini, gets one backslash after its root.
    const size_t From = IsOnDisk(static_cast<TLogKind>(Line[0])) ? 1 : Line.find_first_not_of('\\', 1);
    if (From != std::string::npos)
        Item.append(Line, From);
    return Item;
}

bool TLoggedBlocked::RetryBlocked(const std::vector<TBlockedTarget>& Blocked)
{
    for (const std::string& Line : BlockedText(Blocked))
        FLog.Add(Line);
    return false;
}
