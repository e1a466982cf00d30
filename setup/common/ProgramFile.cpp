#include "ProgramFile.h"

#include "PathUtils.h"

#include <windows.h>

#include <vector>

std::string ProgramFileName()
{
    std::vector<char> Buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD Len = GetModuleFileNameA(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
        if (Len == 0)
            return std::string();
        // A full buffer means the name may have been cut; XP does not say so.
        if (Len < Buffer.size() - 1)
            return std::string(Buffer.data(), Len);
        Buffer.resize(Buffer.size() * 2);
    }
}

std::string ExeFolder()
{
    return ExtractFilePath(ProgramFileName());
}
