#include "ReplacingFile.h"

#include "Exceptions.h"
#include "FileSystem.h"
#include "PathUtils.h"

#include <windows.h>

namespace {

[[noreturn]] void ThrowCreateError(const std::string& FileName, DWORD Error)
{
    throw EFCreateError("Cannot create file \"" + FileName + "\". " +
                        SystemErrorMessage(static_cast<int>(Error)));
}

// Opens an existing file for writing as replacing it would, and closes it.
class TWriteProbe {
public:
    explicit TWriteProbe(const std::string& FileName)
        : FHandle(CreateFileA(FileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
          FError(FHandle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS)
    {
    }
    ~TWriteProbe()
    {
        if (FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
    }
    TWriteProbe(const TWriteProbe&) = delete;
    TWriteProbe& operator=(const TWriteProbe&) = delete;
    DWORD Error() const { return FError; }

private:
    HANDLE FHandle;
    DWORD FError;
};

}  // namespace

TReplacingFile::TReplacingFile(const std::string& Target) : FTarget(Target)
{
    if (FileExists(Target)) {
        // A file that cannot be replaced fails now, with its own name, before
        // anything is written.
        const DWORD Error = TWriteProbe(Target).Error();
        if (Error != ERROR_SUCCESS)
            ThrowCreateError(Target, Error);
        // Beside the target, so that the final move stays on its drive. Where
        // no name can be made (a path near MAX_PATH) the file is written in place.
        char Name[MAX_PATH];
        if (GetTempFileNameA(ExtractFilePath(Target).c_str(), "stp", 0, Name) != 0)
            FTemporary = Name;
    }
    try {
        FStream = std::make_unique<TFileStream>(FTemporary.empty() ? Target : FTemporary,
                                                FileMode::Create);
    } catch (...) {
        if (!FTemporary.empty())
            DeleteFileA(FTemporary.c_str());
        throw;
    }
}

TReplacingFile::~TReplacingFile()
{
    FStream.reset();
    if (!FTemporary.empty())
        DeleteFileA(FTemporary.c_str());
}

void TReplacingFile::Commit()
{
    FStream.reset();
    if (FTemporary.empty())
        return;
    if (!MoveFileExA(FTemporary.c_str(), FTarget.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD Error = GetLastError();
        ThrowCreateError(FTarget, Error);
    }
    FTemporary.clear();
}
