#include "MachineTargets.h"

#include "RestartManager.h"

#include "common/KernelHandle.h"
#include "desktop/MessageDialog.h"
#include "desktop/ResourceStrings.h"
#include "desktop/StringIds.h"

TTargetState TMachineTargets::FileState(const std::string& Path)
{
    // A folder where a file goes is an earlier item of the other kind,
    // which the run removes first.
    const DWORD Attributes = GetFileAttributesA(Path.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TTargetState::Free;
    // As the run opens a file that it replaces (TReplacingFile).
    const TKernelHandle File(CreateFileA(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (File.Valid())
        return TTargetState::Free;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return TTargetState::Free;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return TTargetState::InUse;
    default:
        return TTargetState::NotWritable;
    }
}

TTargetState TMachineTargets::FolderState(const std::string& Path)
{
    // GetTempFileName takes a folder of at most MAX_PATH - 14 characters:
    // a longer one is left to the run.
    const DWORD Attributes = GetFileAttributesA(Path.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        Path.size() > MAX_PATH - 14)
        return TTargetState::Free;
    // Wine's GetTempFileName reports a name also where it could make no file.
    char Name[MAX_PATH];
    if (GetTempFileNameA(Path.c_str(), "stp", 0, Name) == 0 || GetFileAttributesA(Name) == INVALID_FILE_ATTRIBUTES)
        return TTargetState::NotWritable;
    DeleteFileA(Name);
    return TTargetState::Free;
}

std::vector<std::string> TMachineTargets::ProgramsUsing(const std::string& Path)
{
    return ProgramsHolding(Path);
}

std::vector<std::string> BlockedText(const std::vector<TBlockedTarget>& Blocked)
{
    return BlockedLines(Blocked, {LoadResString(SFileInUse), LoadResString(SFileInUseByAnother),
                                  LoadResString(SFileNotWritable), LoadResString(SFolderNotWritable)});
}

bool AskRetryBlocked(const std::vector<TBlockedTarget>& Blocked, const std::string& Closing, HWND Owner)
{
    std::string Text;
    for (const std::string& Line : BlockedText(Blocked))
        Text += Line + "\r";
    Text += "\r" + Closing;
    return MessageDlg(Text, TMsgDlgType::RetryCancel, Owner) == TModalResult::Retry;
}
