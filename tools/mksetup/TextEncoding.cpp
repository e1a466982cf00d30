/*
 * Turns the bytes of a vendor's text file into Windows-1252. The encoding is settled first, by a
 * byte order mark, then by a zero byte among the first two, then by whether everything decodes as
 * UTF-8; bytes that fit none of these are returned as they are. Otherwise a decoder yields one
 * character at a time, and each is encoded or refused with its line number.
 */
#include "TextEncoding.h"

#include "Cp1252.h"
#include "Diagnostics.h"

#include <cstdio>

namespace {

enum class TEncoding { Utf8, Utf16Le, Utf16Be };

bool IsUtf8(const std::string& Bytes)
{
    uint32_t Cp;
    for (size_t I = 0; I < Bytes.size();)
        if (!DecodeUtf8(Bytes, I, Cp))
            return false;
    return true;
}

bool StartsWith(const std::string& Bytes, const char* Mark, size_t Length)
{
    // A text shorter than the mark compares unequal, so no length test is needed before.
    return Bytes.compare(0, Length, Mark, Length) == 0;
}

class TDecoder {
public:
    TDecoder(const std::string& Bytes, TEncoding Encoding, size_t Start)
        : FBytes(Bytes), FEncoding(Encoding), FAt(Start)
    {
    }

    bool AtEnd() const { return FAt >= FBytes.size(); }

    // The next character; false when the bytes there break the encoding.
    bool Next(uint32_t& Cp)
    {
        if (FEncoding == TEncoding::Utf8)
            return DecodeUtf8(FBytes, FAt, Cp);
        uint32_t Unit;
        if (!NextUnit(Unit))
            return false;
        // Outside the surrogate range a unit is the character itself.
        if (Unit < 0xD800 || Unit > 0xDFFF) {
            Cp = Unit;
            return true;
        }
        uint32_t Low;
        // A low surrogate cannot come first, and a high one must be followed by a low one.
        if (Unit > 0xDBFF || !NextUnit(Low) || Low < 0xDC00 || Low > 0xDFFF)
            return false;
        // Each half gives ten bits: D83D DE00 is 10000 + (3D << 10) + 200, all hexadecimal, which
        // makes U+1F600.
        Cp = 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00);
        return true;
    }

private:
    bool NextUnit(uint32_t& Unit)
    {
        // A single byte left at the end is half a unit, which the caller reports as a text that
        // breaks off.
        if (FBytes.size() - FAt < 2)
            return false;
        const uint32_t A = static_cast<unsigned char>(FBytes[FAt]);
        const uint32_t B = static_cast<unsigned char>(FBytes[FAt + 1]);
        Unit = FEncoding == TEncoding::Utf16Le ? (B << 8 | A) : (A << 8 | B);
        FAt += 2;
        return true;
    }

    const std::string& FBytes;
    TEncoding FEncoding;
    size_t FAt;
};

const char* Name(TEncoding Encoding)
{
    return Encoding == TEncoding::Utf8 ? "UTF-8" : Encoding == TEncoding::Utf16Le ? "UTF-16 LE" : "UTF-16 BE";
}

}  // namespace

std::string ToCp1252Text(const std::string& Bytes, const std::string& FileName)
{
    TEncoding Encoding;
    size_t Start = 0;
    if (StartsWith(Bytes, "\xEF\xBB\xBF", 3)) {
        Encoding = TEncoding::Utf8;
        Start = 3;
    } else if (StartsWith(Bytes, "\xFF\xFE", 2) || StartsWith(Bytes, "\xFE\xFF", 2)) {
        // Either mark has matched already, so its first byte tells the order.
        Encoding = Bytes[0] == '\xFF' ? TEncoding::Utf16Le : TEncoding::Utf16Be;
        Start = 2;
    } else if (Bytes.size() >= 2 && (Bytes[0] == 0) != (Bytes[1] == 0)) {
        // An 8-bit text holds no zero byte; UTF-16 has one in every ASCII character.
        Encoding = Bytes[0] == 0 ? TEncoding::Utf16Be : TEncoding::Utf16Le;
    } else if (IsUtf8(Bytes)) {
        Encoding = TEncoding::Utf8;
    } else {
        // Some byte, such as a lone E9 for an accented e, broke the UTF-8 rules, so the text is
        // taken as Windows-1252.
        return Bytes;
    }
    std::string Text;
    int Line = 1;
    TDecoder Decoder(Bytes, Encoding, Start);
    while (!Decoder.AtEnd()) {
        uint32_t Cp;
        if (!Decoder.Next(Cp))
            RefuseAt(Located(FileName, Line), std::string("the text breaks off or is no valid ") +
                                                  Name(Encoding) + " here");
        // The installer's strings end at a NUL: what follows would be lost.
        if (Cp == 0)
            RefuseAt(Located(FileName, Line), "a NUL character (U+0000); leave it out");
        if (!EncodeCp1252(Cp, Text)) {
            char Code[16];
            std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(Cp));
            std::string Glyph;
            AppendUtf8(Cp, Glyph);
            RefuseAt(Located(FileName, Line),
                     std::string("the character ") + Code + " \"" + Glyph +
                         "\" has no place in Windows-1252, the code page of the installer's texts; "
                         "write it otherwise or leave it out");
        }
        // Counted after the character has passed, so a refused one is reported on the line it
        // stands in.
        if (Cp == '\n')
            ++Line;
    }
    return Text;
}
