/*
 * Splices the tag out of the path within the caller's buffer, reading the flags first because the
 * move can overwrite the tag.
 */
#include "VariantName.h"

#include <cstring>
#include <string_view>

uint32_t DeriveMainPath(char* Path)
{
    char* const Open = std::strrchr(Path, '(');
    char* const Close = std::strrchr(Path, ')');
    if (!Open || !Close || Open > Close)
        return 0;

    uint32_t Flags = 0;
    const std::string_view Tag(Open + 1, size_t(Close - Open - 1));
    // Substring match, so "(MonoSC)" gives 3 just as "(Mono SC)" does.
    if (Tag.find("Mono") != std::string_view::npos)
        Flags |= VariantMono;
    if (Tag.find("SC") != std::string_view::npos)
        Flags |= VariantSideChain;

    char* HeadEnd = Open;
    while (HeadEnd > Path && HeadEnd[-1] == ' ')
        --HeadEnd;
    const char* TailStart = Close + 1;
    while (*TailStart == ' ')
        ++TailStart;
    // Source and destination can overlap, which memcpy forbids; the + 1 carries the terminator
    // along.
    std::memmove(HeadEnd, TailStart, std::strlen(TailStart) + 1);
    return Flags;
}
