/*
 * Converts text between UTF-8 and Windows-1252, one code point at a time. Utf8ToCp1252 decodes a
 * sequence and encodes it as a byte, stopping at the first failure; Cp1252ToUtf8 goes the other
 * way and cannot fail. Both rely on the table High for bytes 0x80 to 0x9F, the one range where
 * byte and code point differ.
 */
#include "Cp1252.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the code page has none.
const uint16_t High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

bool EncodeCp1252(uint32_t Cp, std::string& Out)
{
    if (Cp < 0x80 || (Cp >= 0xA0 && Cp <= 0xFF)) {
        Out += static_cast<char>(Cp);
        return true;
    }
    // The index in the table gives the byte: U+20AC is at 0, so it becomes 0x80. Code points 0x80
    // to 0x9F themselves are not in the table and are refused.
    for (int I = 0; I < 32; ++I)
        if (High[I] != 0 && High[I] == Cp) {
            Out += static_cast<char>(0x80 + I);
            return true;
        }
    return false;
}

bool DecodeUtf8(const std::string& Text, size_t& I, uint32_t& Cp)
{
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    size_t Len;
    if (C < 0x80) {
        Cp = C;
        Len = 1;
    } else if ((C & 0xE0) == 0xC0) {
        Cp = C & 0x1F;
        Len = 2;
    } else if ((C & 0xF0) == 0xE0) {
        Cp = C & 0x0F;
        Len = 3;
    } else if ((C & 0xF8) == 0xF0) {
        Cp = C & 0x07;
        Len = 4;
    } else {
        return false;
    }
    if (Len > Text.size() - I)
        return false;
    for (size_t K = 1; K < Len; ++K) {
        const unsigned char T = static_cast<unsigned char>(Text[I + K]);
        if ((T & 0xC0) != 0x80)
            return false;
        // Each further byte adds six bits: E2 82 AC starts at 2, then gives 0x82, then 0x20AC.
        Cp = Cp << 6 | (T & 0x3F);
    }
    static const uint32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Least[Len] is the smallest value that needs Len bytes, so C0 80, which decodes to 0, is
    // refused.
    if (Cp < Least[Len] || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))
        return false;  // overlong, beyond Unicode, or a UTF-16 surrogate
    I += Len;
    return true;
}

void AppendUtf8(uint32_t Cp, std::string& Out)
{
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | (Cp >> 6));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | (Cp >> 12));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Cp >> 18));
        Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}

bool Utf8ToCp1252(const std::string& Utf8, std::string& Cp1252)
{
    // The two strings must be distinct, or this would empty the input. After a failure Cp1252
    // holds the part converted so far.
    Cp1252.clear();
    uint32_t Cp;
    for (size_t I = 0; I < Utf8.size();)
        if (!DecodeUtf8(Utf8, I, Cp) || !EncodeCp1252(Cp, Cp1252))
            return false;
    return true;
}

std::string Cp1252ToUtf8(const std::string& Cp1252)
{
    std::string Out;
    for (const char Ch : Cp1252) {
        const unsigned char C = static_cast<unsigned char>(Ch);
        // A byte without a character, such as 0x81, becomes U+FFFD, which EncodeCp1252 refuses, so
        // it does not survive a round trip.
        if (C >= 0x80 && C < 0xA0)
            AppendUtf8(High[C - 0x80] ? High[C - 0x80] : 0xFFFD, Out);
        else
            AppendUtf8(C, Out);
    }
    return Out;
}
