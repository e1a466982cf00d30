// Writes a file that takes the place of an existing one only once it is
// complete: a full disk, damaged setup data or a failed copy leave the
// earlier file as it was (an earlier version's file, an earlier Uninst.exe).
// A file that did not exist is written in place, and deleted unless complete.
#pragma once

#include "Stream.h"

#include <memory>
#include <string>

class TReplacingFile {
public:
    // Fails with the file-creation error of Target when it exists and cannot
    // be replaced (read-only, open without sharing in another program, or in
    // a folder whose path leaves no room for a temporary name beside it).
    explicit TReplacingFile(const std::string& Target);
    // Without Commit: the new content is discarded, the earlier file kept.
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    TFileStream& Stream() { return *FStream; }
    // Closes the new file and puts it in Target's place. KeepReplaced: the
    // earlier file is not deleted but renamed beside it (a rename, not a
    // copy), so that it can be put back; returns that name, or empty when
    // Target is new.
    std::string Commit(bool KeepReplaced = false);

private:
    std::string FTarget;
    std::string FTemporary;  // empty: written in place
    bool FNew = false;       // Target did not exist
    std::unique_ptr<TFileStream> FStream;
};

// Renames the file or folder Path to a free name in Folder (empty: beside
// it) on its drive, "Name.~setupN": removed in a way that can be undone.
// Returns the new name, or empty with the system's error when it cannot.
std::string SetAside(const std::string& Path, const std::string& Folder = std::string());
