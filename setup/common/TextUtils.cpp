/*
 * Splits, trims, replaces and parses text byte by byte, without regard to the locale. The
 * functions keep no state and return new strings; the parsers report failure by returning false
 * and leave the caller's value untouched. Both public parsers rest on the same two helpers, one
 * for the sign and one for the digits.
 */
#include "TextUtils.h"

#include <charconv>
#include <cstdint>

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0, I = 0;
    while (I < Text.size()) {
        const char C = Text[I];
        if (C == '\r' || C == '\n') {
            Lines.push_back(Text.substr(Start, I - Start));
            // CR LF is skipped as one break, or it would add an empty line. "a", CR LF, LF, "b"
            // gives "a", an empty line and "b".
            I += (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ? 2 : 1;
            Start = I;
        } else {
            ++I;
        }
    }
    if (Start < Text.size())
        Lines.push_back(Text.substr(Start));
    return Lines;
}

std::string Trim(const std::string& Text)
{
    size_t B = 0, E = Text.size();
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // trimmed as blanks.
    while (B < E && static_cast<unsigned char>(Text[B]) <= ' ')
        ++B;
    while (E > B && static_cast<unsigned char>(Text[E - 1]) <= ' ')
        --E;
    return Text.substr(B, E - B);
}

std::string LowerCaseAscii(std::string Text)
{
    for (char& C : Text)
        if (C >= 'A' && C <= 'Z')
            C = static_cast<char>(C - 'A' + 'a');
    return Text;
}

std::string ReplaceAll(const std::string& Text, std::string_view From, std::string_view To)
{
    // An empty From is found at every position without moving Pos on, so the loop would not end.
    if (From.empty())
        return Text;
    std::string Result;
    size_t Pos = 0;
    for (;;) {
        const size_t Hit = Text.find(From, Pos);
        if (Hit == std::string::npos)
            break;
        Result.append(Text, Pos, Hit - Pos);
        Result += To;
        // Continues after the match, so matches do not overlap: "aaa" with "aa" replaced by "b"
        // gives "ba".
        Pos = Hit + From.size();
    }
    Result.append(Text, Pos, std::string::npos);
    return Result;
}

std::string ReplaceFirst(const std::string& Text, std::string_view From, std::string_view To)
{
    const size_t Hit = From.empty() ? std::string::npos : Text.find(From);
    if (Hit == std::string::npos)
        return Text;
    std::string Result = Text.substr(0, Hit);
    Result += To;
    Result.append(Text, Hit + From.size());
    return Result;
}

// Spare arguments are ignored, and placeholders without an argument stay as "%s".
std::string FillPlaceholders(const std::string& Format, std::initializer_list<std::string_view> Args)
{
    std::string Text = Format;
    size_t At = 0;
    for (const std::string_view Arg : Args) {
        At = Text.find("%s", At);
        if (At == std::string::npos)
            break;
        Text.replace(At, 2, Arg);
        // Steps over the inserted text, so a "%s" inside it is not taken for the next placeholder.
        At += Arg.size();
    }
    return Text;
}

bool Contains(const std::string& Text, std::string_view Part)
{
    return Text.find(Part) != std::string::npos;
}

std::string HexDigits(uint64_t Value, size_t Digits)
{
    std::string Text(Digits, '0');
    // Fills from the right, four bits at a time: 0x1A2B with 3 digits gives "A2B".
    for (size_t I = Digits; I-- > 0; Value >>= 4)
        Text[I] = "0123456789ABCDEF"[Value & 15];
    return Text;
}

std::string Unquoted(const std::string& Text)
{
    // The length check keeps a single quote character from counting as both ends.
    if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
        return Text.substr(1, Text.size() - 2);
    return Text;
}

namespace {

// Digits in Base and nothing else, within 32 bits.
bool ParseDigits(std::string_view Digits, int Base, uint32_t& Value)
{
    const char* const End = Digits.data() + Digits.size();
    // Parsing into an unsigned type refuses a sign, so a second one after TakeSign's, as in "--5",
    // fails. So does an empty text.
    const auto [Stop, Error] = std::from_chars(Digits.data(), End, Value, Base);
    return Error == std::errc() && Stop == End;
}

// Takes a leading "+" or "-" off Text; true for "-".
bool TakeSign(std::string_view& Text)
{
    if (Text.empty() || (Text[0] != '-' && Text[0] != '+'))
        return false;
    const bool Negative = Text[0] == '-';
    Text.remove_prefix(1);
    return Negative;
}

}  // namespace

bool TryParseInt32(std::string_view Text, int32_t& Value)
{
    const bool Negative = TakeSign(Text);
    uint32_t Magnitude = 0;
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    if (!ParseDigits(Text, 10, Magnitude) || Magnitude > (Negative ? 0x80000000u : 0x7FFFFFFFu))
        return false;
    // Negated while unsigned, where wrapping is defined, so that the lowest value needs no signed
    // overflow.
    Value = static_cast<int32_t>(Negative ? 0u - Magnitude : Magnitude);
    return true;
}

bool TryParseInteger(const std::string& Text, long long& Value)
{
    std::string_view Digits = Text;
    const bool Negative = TakeSign(Digits);
    size_t Prefix = 0;
    if (!Digits.empty() && Digits[0] == '$')
        Prefix = 1;
    else if (Digits.size() >= 2 && Digits[0] == '0' && (Digits[1] == 'x' || Digits[1] == 'X'))
        Prefix = 2;
    if (Prefix == 0) {
        int32_t Decimal;
        // Gets the whole Text, since TryParseInt32 takes the sign itself.
        if (!TryParseInt32(Text, Decimal))
            return false;
        Value = Decimal;
        return true;
    }
    // Hexadecimal may use all 32 bits, as the configuration's integers are
    // 32-bit: $FFFFFFFF is -1.
    uint32_t Bits = 0;
    if (!ParseDigits(Digits.substr(Prefix), 16, Bits))
        return false;
    // Widened before the sign is applied: "-$80000000" becomes 2147483648, which 32 bits could not
    // hold. "-$10" is -16.
    const long long Signed = static_cast<int32_t>(Bits);
    Value = Negative ? -Signed : Signed;
    return true;
}
