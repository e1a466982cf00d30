// The log of a run with /S: plain text lines, each written as it comes, so
// that the log of a run that fails shows how far it got.
#pragma once

#include "common/Stream.h"
#include "config/WriteCheck.h"
#include "data/InstallLog.h"

#include <memory>
#include <string>

class TSilentLog {
public:
    // No log when FileName is empty. A file of that name is replaced only
    // when it is a log that Setup wrote; raises EFCreateError when the file
    // cannot be created, or is a link or another file.
    explicit TSilentLog(const std::string& FileName);

    // Adds a line after the local time ("[2026-12-18 14:05:09] "); a
    // message's own line breaks ("\r") become blanks.
    void Add(const std::string& Line);
    void Error(const std::string& Message) { Add("Error: " + Message); }
    // The last line: the run's exit code. A log that cannot take it still
    // leaves the code to the caller.
    int Finish(int ExitCode);

private:
    std::unique_ptr<TFileStream> FFile;
};

// Files found blocked end a run without windows: the log names each.
class TLoggedBlocked final : public IBlockedQuestion {
public:
    explicit TLoggedBlocked(TSilentLog& Log) : FLog(Log) {}
    bool RetryBlocked(const std::vector<TBlockedTarget>& Blocked) override;

private:
    TSilentLog& FLog;
};

// What an install log line names, as the silent logs write it: "File C:\...",
// "Folder C:\...\", "Key HKEY_LOCAL_MACHINE\Software\...". A line of no
// known kind is given as it is.
std::string LoggedItem(const std::string& Line);
