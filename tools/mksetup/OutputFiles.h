// mksetup's outputs on a machine that others share, where someone may plant
// a symbolic link or a file where mksetup is about to write: every file and
// folder it writes is made new, never reached through a link, and a file
// that cannot be finished is removed again.
#pragma once

#include "common/Stream.h"

#include <cstdint>
#include <memory>
#include <string>

// An open folder in which new files and folders are made by name. On POSIX
// they are made relative to the open folder itself, so that a path swapped
// for a link meanwhile is not followed; on Windows the open folder cannot be
// renamed or deleted while mksetup writes into it.
class TOutputFolder {
public:
    // The folder Path, made when missing; refused when it holds anything.
    static TOutputFolder OpenEmpty(const std::string& Path);
    // The current folder, for output paths given on the command line.
    static TOutputFolder Current();
    ~TOutputFolder();
    TOutputFolder(TOutputFolder&& Other) noexcept;
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;
    TOutputFolder& operator=(TOutputFolder&&) = delete;

    // A new subfolder, which must not exist yet.
    TOutputFolder MakeFolder(const std::string& Name) const;
    // Where Name is, for messages.
    std::string PathOf(const std::string& Name) const;
    // A descriptor on POSIX, a HANDLE on Windows; -1 for the current folder
    // on Windows.
    intptr_t Handle() const { return FHandle; }

private:
    TOutputFolder(intptr_t Handle, std::string Path) : FHandle(Handle), FPath(std::move(Path)) {}
    intptr_t FHandle;
    std::string FPath;  // empty: the current folder
};

// A file made new in a folder (nothing of that name may exist, not even a
// link), removed again unless kept.
class TNewFile {
public:
    TNewFile(const TOutputFolder& Folder, const std::string& Name);
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    TFileStream& Stream() { return *FStream; }
    // The file is complete: it stays.
    void Keep();
    // The file is complete: it takes Target's place in the same folder, a
    // link of that name included (the link is replaced, not followed).
    void RenameTo(const std::string& Target);

private:
    const TOutputFolder& FFolder;
    std::string FName;
    std::unique_ptr<TFileStream> FStream;
    bool FKept = false;
};
