// The check before a run writes: the files it writes over or removes that a
// running program holds, and what would make it fail for sure (a file or
// folder it cannot write), found while nothing has changed yet. The probing
// is the system's (ITargetProbe); what to probe and how the findings read is
// worked out here.
#pragma once

#include "InstallPlan.h"
#include "common/Exceptions.h"

#include <string>
#include <vector>

// What a run writes over, removes or writes into.
struct TWriteTargets {
    std::vector<std::string> Files;    // each replaced or removed where it exists
    std::vector<std::string> Folders;  // each written into where it exists
};

// The files that Plan replaces or removes where they exist (the copies'
// files, the earlier items of the other kind, the links, the uninstaller)
// and the folders that its copies and the uninstaller write into. A copy
// that keeps existing files replaces none.
TWriteTargets InstallTargets(const TInstallPlan& Plan);

enum class TTargetState {
    Free,           // writable, or not there
    InUse,          // open in a program that shares it with nobody
    NotWritable,    // a file read-only or denied; a folder that takes no new file
};

// What the check asks of the system.
class ITargetProbe {
public:
    virtual TTargetState FileState(const std::string& Path) = 0;
    virtual TTargetState FolderState(const std::string& Path) = 0;
    // The programs that hold Path, each "Name (file.exe)"; empty where
    // the system cannot tell.
    virtual std::vector<std::string> ProgramsUsing(const std::string& Path) = 0;

protected:
    ~ITargetProbe() = default;
};

struct TBlockedTarget {
    std::string Path;
    bool IsFolder = false;
    TTargetState State = TTargetState::Free;
    std::vector<std::string> Programs;  // for a file in use
};

// The targets that are not free, files first, each once.
std::vector<TBlockedTarget> FindBlocked(const TWriteTargets& Targets, ITargetProbe& Probe);

// The sentences of a report, each with %s for the path; InUse a second %s
// for the programs.
struct TBlockedWording {
    std::string InUse, InUseByAnother, FileNotWritable, FolderNotWritable;
};

// A line per blocked target.
std::vector<std::string> BlockedLines(const std::vector<TBlockedTarget>& Blocked, const TBlockedWording& Wording);

// Answers when the check finds targets blocked.
class IBlockedQuestion {
public:
    // True: check again (the user closed the programs); false: end the run.
    virtual bool RetryBlocked(const std::vector<TBlockedTarget>& Blocked) = 0;

protected:
    ~IBlockedQuestion() = default;
};

// The run ended before writing: files held or not writable.
DECLARE_EXCEPTION(EFilesBlocked, Exception);

// Probes Targets until none is blocked (true), or Question declines to
// check again (false).
bool WaitUntilWritable(const TWriteTargets& Targets, ITargetProbe& Probe, IBlockedQuestion& Question);

// Paths each once as Windows compares them, in their first order; one that
// is no full path is left out, as no run writes it.
std::vector<std::string> DistinctPaths(std::vector<std::string> Paths);
