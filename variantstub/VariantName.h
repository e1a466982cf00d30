// How a copy of VariantStub.dll finds its main plug-in. A copy named
// "Plugin (Mono SC).dll" lies beside "Plugin.dll" and says by its tag which
// variant it is. Portable: no windows.h, so the rules are tested natively.
//
// Nothing here needs the C++ runtime library (no std::string, no operator new,
// no exceptions): linked statically, that library pulls in a threads layer
// whose imports Windows XP lacks, and a plug-in may not throw into its host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Bits of the variant flags handed to the main plug-in.
enum : uint32_t {
    VariantMono = 1,
    VariantSideChain = 2,
};

// Turns Path, the NUL-terminated full path of a copy, into the path of its
// main DLL in place (never longer) and returns the variant flags. The tag is
// the text between the last "(" and the last ")" of the whole path; it is cut
// out with the blanks around it, and its words "Mono" and "SC" are found with
// exact letter case. Without a tag Path stays as it is and the flags are 0.
uint32_t DeriveMainPath(char* Path);

struct TFreeChars {
    void operator()(char* Chars) const { std::free(Chars); }
};
using TNameBuffer = std::unique_ptr<char[], TFreeChars>;

// Reads a name of unknown length through GetName(Buffer, Size), which answers
// like GetModuleFileNameA: 0 when it fails, a length below Size when the name
// fit, otherwise the name was cut. The buffer starts at 256 bytes and doubles
// without limit. Gives the name NUL-terminated, or null when GetName fails or
// memory runs out.
template <class TGetName>
TNameBuffer ReadGrowingName(TGetName GetName)
{
    for (size_t Size = 256;; Size *= 2) {
        TNameBuffer Buffer(static_cast<char*>(std::malloc(Size)));
        if (!Buffer)
            return nullptr;
        const size_t Len = GetName(Buffer.get(), Size);
        if (Len == 0)
            return nullptr;
        if (Len < Size) {
            Buffer[Len] = '\0';  // GetName need not write it
            return Buffer;
        }
    }
}
