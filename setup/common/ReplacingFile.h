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
    // KeepReplaced: an existing Target is set aside at once (a rename, see
    // SetAside) and the new file written in its place; without Commit the
    // earlier file is put back.
    explicit TReplacingFile(const std::string& Target, bool KeepReplaced = false);
    // Without Commit: the new content is discarded, the earlier file kept.
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    TFileStream& Stream() { return *FStream; }
    // Closes the new file and puts it in Target's place. Returns the name
    // that the earlier file was set aside under (KeepReplaced), which the
    // caller then owns, or empty.
    std::string Commit();

private:
    std::string FTarget;
    std::string FTemporary;  // empty: written in place
    bool FNew = false;       // Target did not exist, or was set aside
    std::string FAside;      // where the earlier Target was set aside
    std::unique_ptr<TFileStream> FStream;
};

// Renames the file Path to a free name in Folder (empty: beside it) on its
// drive, "Name.~setupN": removed in a way that can be undone.
// Returns the new name, or empty with the system's error when it cannot.
std::string SetAside(const std::string& Path, const std::string& Folder = std::string());
