/*
 * Reads a mangled type name by recursive descent: ReadType takes pointers, const and one-letter
 * codes, and leaves the rest to the class-name readers. All of them advance one shared cursor, P,
 * and append to one output string. A failed read can leave both half advanced, so ReadableTypeName
 * keeps the text only when reading succeeds and ends exactly at the terminating zero; otherwise it
 * returns the name it was given.
 */
#include "TypeName.h"

#include <cstring>

namespace {

const char* FundamentalType(char Code)
{
    switch (Code) {
    case 'v': return "void";
    case 'b': return "bool";
    case 'c': return "char";
    case 'a': return "signed char";
    case 'h': return "unsigned char";
    case 's': return "short";
    case 't': return "unsigned short";
    case 'i': return "int";
    case 'j': return "unsigned int";
    case 'l': return "long";
    case 'm': return "unsigned long";
    case 'x': return "long long";
    case 'y': return "unsigned long long";
    case 'w': return "wchar_t";
    case 'f': return "float";
    case 'd': return "double";
    case 'e': return "long double";
    default: return nullptr;
    }
}

// <length><identifier>
bool ReadSourceName(const char*& P, std::string& Out)
{
    size_t Length = 0;
    if (*P < '1' || *P > '9')
        return false;
    while (*P >= '0' && *P <= '9') {
        Length = Length * 10 + static_cast<size_t>(*P++ - '0');
        // Checked at each digit, so a long run of digits cannot overflow Length.
        if (Length > 4096)
            return false;
    }
    if (std::strlen(P) < Length)
        return false;
    Out.append(P, Length);
    P += Length;
    return true;
}

// St<name>, N<component>...E or <name>; a component is St or a source name.
bool ReadClassName(const char*& P, std::string& Out)
{
    if (P[0] == 'S' && P[1] == 't') {
        P += 2;
        Out += "std::";
        return ReadSourceName(P, Out);
    }
    if (*P != 'N')
        return ReadSourceName(P, Out);
    ++P;
    bool First = true;
    while (*P != 'E') {
        if (!First)
            Out += "::";
        // "St" may only lead: "NSt3fooE" gives "std::foo". At the end of the text ReadSourceName
        // fails, which ends the loop.
        if (First && P[0] == 'S' && P[1] == 't') {
            P += 2;
            Out += "std";
        } else if (!ReadSourceName(P, Out)) {
            return false;
        }
        First = false;
    }
    ++P;
    return !First;
}

bool ReadType(const char*& P, std::string& Out)
{
    if (*P == 'P') {
        ++P;
        if (!ReadType(P, Out))
            return false;
        // Added after the inner type, so "PKc" becomes "char const*".
        Out += '*';
        return true;
    }
    if (*P == 'K') {
        ++P;
        if (!ReadType(P, Out))
            return false;
        Out += " const";
        return true;
    }
    if (const char* Name = FundamentalType(*P)) {
        ++P;
        Out += Name;
        return true;
    }
    return ReadClassName(P, Out);
}

}  // namespace

std::string ReadableTypeName(const char* MangledName)
{
    const char* P = MangledName;
    std::string Name;
    if (ReadType(P, Name) && *P == '\0')
        return Name;
    return MangledName;
}
