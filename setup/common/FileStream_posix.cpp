/*
 * File streams and system error texts on POSIX descriptors. The constructor opens by mode and
 * stores the descriptor, which the other methods share along with its file position, and the
 * destructor closes it. Failed system calls become stream exceptions carrying the errno text.
 */
#include "Stream.h"

#include "Exceptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string SystemErrorMessage(int Code)
{
    return std::strerror(Code);
}

int LastSystemError()
{
    return errno;
}

TFileStream::TFileStream(const std::string& FileName, FileMode Mode) : FFileName(FileName)
{
    int Fd;
    if (Mode == FileMode::Create) {
        Fd = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (Fd < 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " +
                                SystemErrorMessage(errno));
    } else if (Mode == FileMode::OpenOrCreateOwn) {
        // Without O_TRUNC, existing content stays until the caller cuts it. O_NOFOLLOW makes the
        // open fail when the last part of the path is a symbolic link.
        Fd = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (Fd < 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + SystemErrorMessage(errno));
        struct stat Status;
        // Checked on the open descriptor, so the file examined is the one later written. A link
        // count other than 1 is refused, because writing would also change the file under its
        // other name.
        if (fstat(Fd, &Status) != 0 || !S_ISREG(Status.st_mode) || Status.st_nlink != 1) {
            ::close(Fd);
            // The descriptor is closed by hand above, since the destructor does not run when a
            // constructor throws.
            throw EFCreateError("Cannot create file \"" + FileName + "\". It is not a plain file of one name.");
        }
    } else {
        Fd = ::open(FileName.c_str(), (Mode == FileMode::OpenRead ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        if (Fd < 0)
            throw EFOpenError("Cannot open file \"" + FileName + "\". " + SystemErrorMessage(errno));
    }
    FHandle = Fd;
}

TFileStream::~TFileStream()
{
    ::close(static_cast<int>(FHandle));
}

size_t TFileStream::Read(void* Buffer, size_t Count)
{
    // One call may deliver less than asked, so the loop goes on until Count is reached or the file
    // ends. With 60 bytes left, a request for 100 returns 60 and does not throw.
    size_t Total = 0;
    while (Total < Count) {
        const ssize_t Got = ::read(static_cast<int>(FHandle), static_cast<char*>(Buffer) + Total,
                                   Count - Total);
        if (Got < 0) {
            // A signal interrupted the call before any data moved; it is simply repeated.
            if (errno == EINTR)
                continue;
            throw EReadError("Stream read error: " + SystemErrorMessage(errno));
        }
        if (Got == 0)
            break;
        Total += static_cast<size_t>(Got);
    }
    return Total;
}

size_t TFileStream::Write(const void* Buffer, size_t Count)
{
    // A partial write continues behind the bytes already taken, so a normal return means that all
    // of Count was accepted.
    size_t Total = 0;
    while (Total < Count) {
        const ssize_t Put = ::write(static_cast<int>(FHandle),
                                    static_cast<const char*>(Buffer) + Total, Count - Total);
        if (Put < 0) {
            if (errno == EINTR)
                continue;
            throw EWriteError("Stream write error: " + SystemErrorMessage(errno));
        }
        Total += static_cast<size_t>(Put);
    }
    return Total;
}

int64_t TFileStream::Seek(int64_t Offset, SeekOrigin Origin)
{
    const int Whence = Origin == SeekOrigin::Begin ? SEEK_SET
                       : Origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    const off_t Result = ::lseek(static_cast<int>(FHandle), static_cast<off_t>(Offset), Whence);
    if (Result < 0)
        throw EStreamError("Seek error: " + SystemErrorMessage(errno));
    return Result;
}

void TFileStream::Truncate()
{
    // The zero-length seek reports the current position, which becomes the file's new size; the
    // position itself does not move.
    if (::ftruncate(static_cast<int>(FHandle), ::lseek(static_cast<int>(FHandle), 0, SEEK_CUR)) != 0)
        throw EWriteError("Stream write error: " + SystemErrorMessage(errno));
}
