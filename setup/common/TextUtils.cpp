#include "TextUtils.h"

#include <cstdint>

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0, I = 0;
    while (I < Text.size()) {
        const char C = Text[I];
        if (C == '\r' || C == '\n') {
            Lines.push_back(Text.substr(Start, I - Start));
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

bool Contains(const std::string& Text, std::string_view Part)
{
    return Text.find(Part) != std::string::npos;
}

std::string HexDigits(uint64_t Value, size_t Digits)
{
    std::string Text(Digits, '0');
    for (size_t I = Digits; I-- > 0; Value >>= 4)
        Text[I] = "0123456789ABCDEF"[Value & 15];
    return Text;
}

std::string Unquoted(const std::string& Text)
{
    if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
        return Text.substr(1, Text.size() - 2);
    return Text;
}

bool TryParseInteger(const std::string& Text, long long& Value)
{
    size_t I = 0;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '-' || Text[I] == '+'))
        Negative = Text[I++] == '-';
    int Base = 10;
    if (I < Text.size() && Text[I] == '$') {
        Base = 16;
        ++I;
    } else if (I + 1 < Text.size() && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    if (I == Text.size())
        return false;
    unsigned long long V = 0;
    for (; I < Text.size(); ++I) {
        const char C = Text[I];
        int Digit;
        if (C >= '0' && C <= '9')
            Digit = C - '0';
        else if (Base == 16 && C >= 'a' && C <= 'f')
            Digit = C - 'a' + 10;
        else if (Base == 16 && C >= 'A' && C <= 'F')
            Digit = C - 'A' + 10;
        else
            return false;
        V = V * Base + static_cast<unsigned>(Digit);
        // 32-bit values only, as the configuration's integers are; hexadecimal
        // may use all 32 bits ($FFFFFFFF is -1).
        if (V > (Base == 16 ? 0xFFFFFFFFull : 0x80000000ull))
            return false;
    }
    long long Signed = Base == 16 ? static_cast<int32_t>(static_cast<uint32_t>(V)) : static_cast<long long>(V);
    if (Negative)
        Signed = -Signed;
    if (Base == 10 && !Negative && Signed > 0x7FFFFFFF)
        return false;
    Value = Signed;
    return true;
}
