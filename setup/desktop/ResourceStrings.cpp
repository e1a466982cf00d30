#include "desktop/ResourceStrings.h"

#include <windows.h>

#include <vector>

std::string LoadResString(int Id)
{
    std::vector<char> Buffer(256);
    for (;;) {
        const int Size = static_cast<int>(Buffer.size());
        const int Length = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(Id),
                                       Buffer.data(), Size);
        // A cut text fills the buffer, less one byte for the terminating zero
        // and perhaps one for a double-byte character that did not fit.
        if (Length < Size - 2)
            return std::string(Buffer.data(), Length > 0 ? Length : 0);
        Buffer.resize(Buffer.size() * 2);
    }
}
