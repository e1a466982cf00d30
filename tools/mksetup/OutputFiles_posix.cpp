/*
 * Makes output folders and files on POSIX through the *at calls, which resolve each name against
 * an open folder descriptor instead of walking the path again. A TOutputFolder owns its
 * descriptor; a TNewFile borrows the folder by reference and uses it again when it is destroyed,
 * so the folder must outlive the file. The stored paths serve for messages and for naming the
 * stream. Failures are raised as EFCreateError.
 */
#include "OutputFiles.h"

#include "common/Exceptions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The error number comes as an argument, so that errno is read before the message is built.
[[noreturn]] void ThrowFolderError(const std::string& Path, int Error)
{
    throw EFCreateError("Cannot create folder \"" + Path + "\". " + SystemErrorMessage(Error));
}

bool IsEmptyFolder(int Descriptor)
{
    // The listing takes over a descriptor of its own.
    const int Listed = dup(Descriptor);
    // closedir closes the descriptor it was given, so listing Descriptor itself would leave the
    // caller without it.
    std::unique_ptr<DIR, int (*)(DIR*)> Dir(Listed >= 0 ? fdopendir(Listed) : nullptr, closedir);
    if (!Dir) {
        // When fdopendir fails it has not taken the copy over. A folder that cannot be listed
        // counts as not empty and is refused.
        if (Listed >= 0)
            close(Listed);
        return false;
    }
    while (const dirent* Item = readdir(Dir.get())) {
        const std::string Name = Item->d_name;
        if (Name != "." && Name != "..")
            return false;
    }
    return true;
}

}  // namespace

TOutputFolder TOutputFolder::OpenEmpty(const std::string& Path)
{
    // An existing folder is accepted here; a file of that name passes too, and O_DIRECTORY then
    // refuses it.
    if (mkdir(Path.c_str(), 0755) != 0 && errno != EEXIST)
        ThrowFolderError(Path, errno);
    // A link at Path is refused, not followed.
    const int Descriptor = open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Descriptor < 0)
        ThrowFolderError(Path, errno);
    // The object owns the descriptor from here on, so the throw below closes it.
    TOutputFolder Folder(Descriptor, Path);
    if (!IsEmptyFolder(Descriptor))
        throw EFCreateError("\"" + Path + "\" is not an empty folder; mksetup writes only into a new or empty one");
    return Folder;
}

TOutputFolder TOutputFolder::Current()
{
    // AT_FDCWD is negative, so the destructor does not try to close it.
    return TOutputFolder(AT_FDCWD, std::string());
}

TOutputFolder::~TOutputFolder()
{
    if (FHandle >= 0)
        close(FHandle);
}

TOutputFolder::TOutputFolder(TOutputFolder&& Other) noexcept
    : FHandle(Other.FHandle), FPath(std::move(Other.FPath))
{
    // The source of the move is left with nothing to close.
    Other.FHandle = -1;
}

TOutputFolder TOutputFolder::MakeFolder(const std::string& Name) const
{
    const std::string Path = PathOf(Name);
    // Unlike OpenEmpty, an existing folder is an error here.
    if (mkdirat(FHandle, Name.c_str(), 0755) != 0)
        ThrowFolderError(Path, errno);
    const int Descriptor = openat(FHandle, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Descriptor < 0)
        ThrowFolderError(Path, errno);
    return TOutputFolder(Descriptor, Path);
}

std::string TOutputFolder::PathOf(const std::string& Name) const
{
    return FPath.empty() ? Name : FPath + "/" + Name;
}

TNewFile::TNewFile(const TOutputFolder& Folder, const std::string& Name) : FFolder(Folder), FName(Name)
{
    const int Descriptor = openat(Folder.Handle(), Name.c_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // A throw here skips the destructor, so the file that was in the way is not deleted.
    if (Descriptor < 0)
        throw EFCreateError("Cannot create file \"" + Folder.PathOf(Name) + "\". " + SystemErrorMessage(errno));
    FStream = std::make_unique<TFileStream>(Folder.PathOf(Name), Descriptor);
}

TNewFile::~TNewFile()
{
    FStream.reset();
    if (!FKept)
        unlinkat(FFolder.Handle(), FName.c_str(), 0);
}

void TNewFile::Keep()
{
    FKept = true;
}

void TNewFile::RenameTo(const std::string& Target)
{
    if (renameat(FFolder.Handle(), FName.c_str(), FFolder.Handle(), Target.c_str()) != 0)
        throw EFCreateError("Cannot create file \"" + FFolder.PathOf(Target) + "\". " + SystemErrorMessage(errno));
    // Set only after success: when the rename fails, the destructor still removes the file under
    // its first name.
    FKept = true;
}
