// What an install run changed, in order, with what undoing each change
// needs. A run that fails, or that the user cancels, undoes them from the
// last; a run that completes drops what it kept for that.
#pragma once

#include "data/Extraction.h"
#include "data/InstallLog.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class TInstallJournal {
public:
    TInstallJournal() = default;
    TInstallJournal(const TInstallJournal&) = delete;
    TInstallJournal& operator=(const TInstallJournal&) = delete;

    // What the log's lines from From on created: folders ('D', 'T') and
    // files ('F'), each new or replacing one that Kept lists, in order.
    void TakeLog(const TLogLines& Lines, size_t From, const std::vector<TKeptFile>& Kept);
    // The file Path was set aside under the name Aside.
    void SetAside(const std::string& Path, const std::string& Aside);
    // The empty folder Path was removed.
    void FolderRemoved(const std::string& Path);
    // Before the value Name of Key is written: its earlier content, or that
    // there was none, and the highest level of Key that writing creates.
    void BeforeValue(HKEY Root, const std::string& Key, const std::string& Name);

    // Undoes every change from the last; returns what could not be put
    // back, as log lines of what stays.
    TLogLines Rollback();
    // Deletes what was set aside; one that cannot be deleted now goes at
    // the next restart.
    void Commit();

private:
    enum class TKind { DeleteFile, RemoveFolder, CreateFolder, PutBack, RestoreValue, DeleteValue, DeleteKey };
    struct TUndo {
        TKind Kind;
        std::string Path;   // a file or folder, or a key
        std::string Aside;  // PutBack: where the earlier item is
        HKEY Root = nullptr;
        std::string Name;   // a value's name
        DWORD Type = 0;
        std::vector<uint8_t> Data;
    };

    bool Undo(const TUndo& Step) const;

    std::vector<TUndo> FSteps;
};
