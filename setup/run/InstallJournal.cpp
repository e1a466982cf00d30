/*
 * Keeps an ordered list of inverse operations, appended to as the run changes files, folders and
 * registry values. When the run fails, Rollback walks the list from its end and hands each step to
 * Undo; when it completes, Commit deletes the files kept aside instead. Both empty the list. A
 * registry value has to be recorded before it is written, since its earlier content is read from
 * the registry itself.
 */
#include "run/InstallJournal.h"

#include "common/FileSystem.h"
#include "common/PathUtils.h"
#include "common/Registry.h"

namespace {

bool KeyExists(HKEY Root, const std::string& Key)
{
    return TRegistry(Root).OpenKeyReadOnly(Key);
}

}  // namespace

void TInstallJournal::TakeLog(const TLogLines& Lines, size_t From, const std::vector<TKeptFile>& Kept)
{
    // Kept is walked in step with the lines, so it must be in log order. With lines for a.dll and
    // b.dll and only b.dll kept, a.dll gets DeleteFile, the cursor stays, and b.dll then matches
    // and gets PutBack.
    size_t NextKept = 0;
    for (size_t I = From; I < Lines.size(); ++I) {
        const std::string& Line = Lines[I];
        if (Line.size() < 2)
            continue;
        const std::string Path = Line.substr(1);
        if (Line[0] == lkFolder || Line[0] == lkTree) {
            FSteps.push_back({TKind::RemoveFolder, Path});
        } else if (Line[0] == lkFile) {
            if (NextKept < Kept.size() && Kept[NextKept].Path == Path)
                FSteps.push_back({TKind::PutBack, Path, Kept[NextKept++].Aside});
            else
                FSteps.push_back({TKind::DeleteFile, Path});
        }
    }
}

void TInstallJournal::SetAside(const std::string& Path, const std::string& Aside)
{
    FSteps.push_back({TKind::PutBack, Path, Aside});
}

void TInstallJournal::FolderRemoved(const std::string& Path)
{
    FSteps.push_back({TKind::CreateFolder, Path});
}

void TInstallJournal::BeforeValue(HKEY Root, const std::string& Key, const std::string& Name)
{
    if (!KeyExists(Root, Key)) {
        // The highest level that is missing: deleting it deletes what the write creates.
        std::string Missing = RemoveBackslash(Key);
        // With only Software present, Software\A\B is cut to Software\A and the loop stops there,
        // so undoing deletes A with all below it. A cut at 0 would leave an empty name, hence that
        // test.
        for (;;) {
            const size_t Cut = Missing.find_last_of('\\');
            if (Cut == std::string::npos || Cut == 0 || KeyExists(Root, Missing.substr(0, Cut)))
                break;
            Missing.resize(Cut);
        }
        FSteps.push_back({TKind::DeleteKey, Missing, {}, Root});
        return;
    }
    HKEY Opened;
    const std::string Relative = !Key.empty() && Key[0] == '\\' ? Key.substr(1) : Key;
    if (RegOpenKeyExA(Root, Relative.c_str(), 0, KEY_QUERY_VALUE, &Opened) != ERROR_SUCCESS)
        return;
    const TRegKey Owned(Opened);
    TUndo Step{TKind::DeleteValue, Relative, {}, Root, Name};
    DWORD Size = 0;
    // The first query has no buffer and yields only type and size; the second reads the bytes. A
    // value that does not exist leaves the step as DeleteValue.
    if (RegQueryValueExA(Opened, Name.c_str(), nullptr, &Step.Type, nullptr, &Size) == ERROR_SUCCESS) {
        Step.Data.resize(Size);
        if (RegQueryValueExA(Opened, Name.c_str(), nullptr, &Step.Type, Step.Data.data(), &Size) == ERROR_SUCCESS) {
            Step.Data.resize(Size);
            Step.Kind = TKind::RestoreValue;
        }
    }
    FSteps.push_back(std::move(Step));
}

bool TInstallJournal::Undo(const TUndo& Step) const
{
    switch (Step.Kind) {
    case TKind::DeleteFile:
        return DeleteFileA(Step.Path.c_str()) || AlreadyGone();
    case TKind::RemoveFolder:
        // Only an empty folder can be removed this way, so one that also holds files from
        // elsewhere stays and is reported.
        return RemoveDirectoryA(Step.Path.c_str()) || AlreadyGone();
    case TKind::CreateFolder:
        return CreateDirectoryA(Step.Path.c_str(), nullptr) || DirectoryExists(Step.Path);
    case TKind::PutBack:
        // What the run wrote in its place goes first; a folder made there
        // went with its own, later, step.
        DeleteFileA(Step.Path.c_str());
        return MoveFileA(Step.Aside.c_str(), Step.Path.c_str()) != 0;
    case TKind::RestoreValue:
    case TKind::DeleteValue: {
        HKEY Opened;
        if (RegOpenKeyExA(Step.Root, Step.Path.c_str(), 0, KEY_SET_VALUE, &Opened) != ERROR_SUCCESS)
            return false;
        const TRegKey Owned(Opened);
        if (Step.Kind == TKind::DeleteValue) {
            const LONG Result = RegDeleteValueA(Opened, Step.Name.c_str());
            // A value that is missing already counts as undone.
            return Result == ERROR_SUCCESS || Result == ERROR_FILE_NOT_FOUND;
        }
        return RegSetValueExA(Opened, Step.Name.c_str(), 0, Step.Type, Step.Data.data(),
                              static_cast<DWORD>(Step.Data.size())) == ERROR_SUCCESS;
    }
    case TKind::DeleteKey:
        return TRegistry(Step.Root).DeleteKey(Step.Path) || !KeyExists(Step.Root, Step.Path);
    }
    return false;
}

TLogLines TInstallJournal::Rollback()
{
    TLogLines Stayed;
    // Backwards, because a folder is logged before the files in it and can go only after them. A
    // failed step does not stop the rest. For PutBack the aside name is reported, as the earlier
    // file is still there.
    for (auto Step = FSteps.rbegin(); Step != FSteps.rend(); ++Step)
        if (!Undo(*Step))
            Stayed.push_back(Step->Kind == TKind::PutBack ? Step->Aside
                                                           : Step->Path + (Step->Name.empty() ? "" : " " + Step->Name));
    FSteps.clear();
    return Stayed;
}

void TInstallJournal::Commit()
{
    for (const TUndo& Step : FSteps) {
        // The other kinds keep nothing on disk, so dropping their steps is enough.
        if (Step.Kind != TKind::PutBack)
            continue;
        if (!DeleteFileA(Step.Aside.c_str()))
            MoveFileExA(Step.Aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    FSteps.clear();
}
