#include "ReplacingFile.h"

#include "Exceptions.h"
#include "KernelHandle.h"
#include "PathUtils.h"

#include <windows.h>

namespace {

[[noreturn]] void ThrowCreateError(const std::string& FileName, DWORD Error)
{
    throw EFCreateError("Cannot create file \"" + FileName + "\". " +
                        SystemErrorMessage(static_cast<int>(Error)));
}

// Target created anew, for writing; null when it exists or cannot be made
// (the system's error says which).
HANDLE CreateNew(const std::string& Target)
{
    const HANDLE New = CreateFileA(Target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return New == INVALID_HANDLE_VALUE ? nullptr : New;
}

}  // namespace

TReplacingFile::TReplacingFile(const std::string& Target, bool KeepReplaced) : FTarget(Target)
{
    // Most files are new: creating them outright spares a lookup of the
    // name, which costs a folder scan under Wine.
    if (const HANDLE New = CreateNew(Target)) {
        FStream = std::make_unique<TFileStream>(Target, reinterpret_cast<intptr_t>(New));
        FNew = true;
        return;
    }
    const DWORD Error = GetLastError();
    if (Error != ERROR_FILE_EXISTS && Error != ERROR_ALREADY_EXISTS)
        ThrowCreateError(Target, Error);
    // A file that cannot be replaced fails now, with its own name, before
    // anything is written.
    {
        const TKernelHandle Probe(CreateFileA(Target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!Probe.Valid())
            ThrowCreateError(Target, GetLastError());
    }
    // Set aside, the earlier file needs no temporary name: the new one is
    // written in its place, and the two renames cost less than one.
    if (KeepReplaced) {
        FAside = SetAside(Target);
        if (FAside.empty())
            ThrowCreateError(Target, GetLastError());
        const HANDLE New = CreateNew(Target);
        if (!New) {
            const DWORD CreateError = GetLastError();
            MoveFileA(FAside.c_str(), Target.c_str());
            ThrowCreateError(Target, CreateError);
        }
        FStream = std::make_unique<TFileStream>(Target, reinterpret_cast<intptr_t>(New));
        FNew = true;
        return;
    }
    // Beside the target, so that the final move stays on its drive. Where
    // no name can be made the file fails: written in place, a failed write
    // would leave neither the old nor the new file. GetTempFileName takes a
    // folder of at most MAX_PATH - 14 characters; Wine's does not check.
    const std::string Folder = ExtractFilePath(Target);
    if (Folder.size() > MAX_PATH - 14)
        ThrowCreateError(Target, ERROR_FILENAME_EXCED_RANGE);
    char Name[MAX_PATH];
    if (GetTempFileNameA(Folder.c_str(), "stp", 0, Name) == 0)
        ThrowCreateError(Target, GetLastError());
    FTemporary = Name;
    try {
        FStream = std::make_unique<TFileStream>(FTemporary, FileMode::Create);
    } catch (...) {
        DeleteFileA(FTemporary.c_str());
        throw;
    }
}

TReplacingFile::~TReplacingFile()
{
    FStream.reset();
    if (!FTemporary.empty())
        DeleteFileA(FTemporary.c_str());
    else if (FNew)
        DeleteFileA(FTarget.c_str());
    if (FNew && !FAside.empty())
        MoveFileA(FAside.c_str(), FTarget.c_str());
}

std::string TReplacingFile::Commit()
{
    FStream.reset();
    FNew = false;
    if (!FTemporary.empty()) {
        if (!MoveFileExA(FTemporary.c_str(), FTarget.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            const DWORD Error = GetLastError();
            ThrowCreateError(FTarget, Error);
        }
        FTemporary.clear();
    }
    return std::move(FAside);
}

std::string SetAside(const std::string& Path, const std::string& Folder)
{
    const std::string Base = (Folder.empty() ? Path : AddBackslash(Folder) + ExtractFileName(Path)) + ".~setup";
    for (int Number = 1; Number < 1000; ++Number) {
        const std::string Aside = Base + std::to_string(Number);
        if (MoveFileA(Path.c_str(), Aside.c_str()))
            return Aside;
        const DWORD Error = GetLastError();
        if (Error != ERROR_ALREADY_EXISTS && Error != ERROR_FILE_EXISTS)
            return std::string();
    }
    return std::string();
}
