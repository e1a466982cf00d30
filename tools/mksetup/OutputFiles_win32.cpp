/*
 * Makes output folders and files on Windows, where names are joined into paths and an open handle
 * on each folder keeps its path from being moved meanwhile. OpenEmpty and MakeFolder create the
 * folder and then open it through OpenFolder, which refuses links; the TOutputFolder closes that
 * handle when it ends. A TNewFile refers to its folder for paths, so the folder must outlive it.
 * Its stream has to be closed before the file can be renamed or deleted.
 */
#include "OutputFiles.h"

#include "HostSystem.h"
#include "common/Exceptions.h"
#include "common/FileEnumerator.h"

#include <windows.h>

namespace {

[[noreturn]] void ThrowFolderError(const std::string& Path)
{
    throw EFCreateError("Cannot create folder \"" + Path + "\". " + SystemErrorMessage(LastSystemError()));
}

// Held open without delete sharing: the folder cannot be renamed, deleted or
// swapped for a link while it is open.
intptr_t OpenFolder(const std::string& Path)
{
    // The link itself is opened, not its target, and refused.
    const HANDLE Folder =
        CreateFileA(Path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (Folder == INVALID_HANDLE_VALUE)
        ThrowFolderError(Path);
    BY_HANDLE_FILE_INFORMATION Info;
    if (!GetFileInformationByHandle(Folder, &Info) || (Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // No object owns the handle yet, so it is closed by hand before the throw.
        CloseHandle(Folder);
        throw EFCreateError("Cannot create folder \"" + Path + "\". It is a link; mksetup writes only into a folder itself");
    }
    return reinterpret_cast<intptr_t>(Folder);
}

bool IsEmptyFolder(const std::string& Path)
{
    TFileEnumerator Found(HostSystem::JoinPath(Path, "*"), faAnyFile);
    while (Found.Next()) {
        // Even an empty folder lists "." and "..", so these do not count.
        const std::string Name = Found.Name();
        if (Name != "." && Name != "..")
            return false;
    }
    return true;
}

}  // namespace

TOutputFolder TOutputFolder::OpenEmpty(const std::string& Path)
{
    if (!CreateDirectoryA(Path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        ThrowFolderError(Path);
    // The folder is opened before it is listed, so the path stays with the same folder during the
    // check. The object owns the handle, and the throw below closes it.
    TOutputFolder Folder(OpenFolder(Path), Path);
    if (!IsEmptyFolder(Path))
        throw EFCreateError("\"" + Path + "\" is not an empty folder; mksetup writes only into a new or empty one");
    return Folder;
}

TOutputFolder TOutputFolder::Current()
{
    // -1 marks the current folder; the destructor closes nothing then, and PathOf returns the bare
    // name.
    return TOutputFolder(-1, std::string());
}

TOutputFolder::~TOutputFolder()
{
    if (FHandle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(FHandle));
}

TOutputFolder::TOutputFolder(TOutputFolder&& Other) noexcept : FHandle(Other.FHandle), FPath(std::move(Other.FPath))
{
    // Without this both objects would close the same handle.
    Other.FHandle = -1;
}

TOutputFolder TOutputFolder::MakeFolder(const std::string& Name) const
{
    const std::string Path = PathOf(Name);
    // Unlike in OpenEmpty, a name that exists already is an error.
    if (!CreateDirectoryA(Path.c_str(), nullptr))
        ThrowFolderError(Path);
    return TOutputFolder(OpenFolder(Path), Path);
}

std::string TOutputFolder::PathOf(const std::string& Name) const
{
    return FPath.empty() ? Name : HostSystem::JoinPath(FPath, Name);
}

TNewFile::TNewFile(const TOutputFolder& Folder, const std::string& Name) : FFolder(Folder), FName(Name)
{
    const std::string Path = Folder.PathOf(Name);
    // CREATE_NEW fails on any entry of that name, a link included.
    const HANDLE File = CreateFileA(Path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // A throw here skips the destructor, so an entry that was already there is not deleted.
    if (File == INVALID_HANDLE_VALUE)
        throw EFCreateError("Cannot create file \"" + Path + "\". " + SystemErrorMessage(LastSystemError()));
    FStream = std::make_unique<TFileStream>(Path, reinterpret_cast<intptr_t>(File));
}

TNewFile::~TNewFile()
{
    // The file was opened without delete sharing, so it can be deleted only once the stream is
    // closed.
    FStream.reset();
    if (!FKept)
        DeleteFileA(FFolder.PathOf(FName).c_str());
}

void TNewFile::Keep()
{
    FKept = true;
}

void TNewFile::RenameTo(const std::string& Target)
{
    // Windows renames no file that is open without delete sharing.
    FStream.reset();
    // Stream() must not be used after this call, successful or not, as the stream is gone. After a
    // failure FKept stays false and the destructor deletes the file.
    if (!MoveFileExA(FFolder.PathOf(FName).c_str(), FFolder.PathOf(Target).c_str(), MOVEFILE_REPLACE_EXISTING))
        throw EFCreateError("Cannot create file \"" + FFolder.PathOf(Target) + "\". " +
                            SystemErrorMessage(LastSystemError()));
    FKept = true;
}
