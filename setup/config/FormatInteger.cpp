/*
 * Expands the format in one pass from left to right: plain text is copied, "%%" gives one percent
 * sign, and a directive is read as index, "-", width, precision and "d". The helpers Number and
 * TakeArgument share the position and the argument counter with the loop. A malformed directive or
 * a missing argument throws, so no partial text is returned.
 */
#include "FormatInteger.h"

#include "common/Exceptions.h"

#include <cstdlib>

namespace {

// Widths, precisions and results beyond this are refused: the text names a
// folder, and a few bytes of format must not make the installer allocate
// without bound (an argument index lets one directive repeat at will).
constexpr long long MaxLength = 1 << 20;

[[noreturn]] void Invalid(const std::string& Format)
{
    throw EConvertError("Format '" + Format + "' invalid or incompatible with argument");
}

[[noreturn]] void NoArgument(const std::string& Format)
{
    throw EConvertError("No argument for format '" + Format + "'");
}

}  // namespace

std::string FormatInteger(const std::string& Format, int32_t Argument)
{
    std::string Result;
    // Taking the argument moves this to 1, so a second plain "%d" raises NoArgument; an index sets
    // it back, and "%d %0:d" prints the number twice.
    int NextArgument = 0;  // the only argument has index 0
    auto TakeArgument = [&]() {
        if (NextArgument != 0)
            NoArgument(Format);
        ++NextArgument;
        return Argument;
    };
    // Digits, or "*" taking the argument; -1 when neither is there.
    auto Number = [&](size_t& I) -> long long {
        if (I < Format.size() && Format[I] == '*') {
            ++I;
            return TakeArgument();
        }
        if (I >= Format.size() || Format[I] < '0' || Format[I] > '9')
            return -1;
        long long N = 0;
        while (I < Format.size() && Format[I] >= '0' && Format[I] <= '9') {
            N = N * 10 + (Format[I++] - '0');
            // Tested after each digit, which keeps N far from overflow however many digits follow.
            if (N > MaxLength)
                Invalid(Format);
        }
        return N;
    };

    for (size_t I = 0; I < Format.size();) {
        if (Format[I] != '%') {
            Result += Format[I++];
            continue;
        }
        ++I;
        if (I < Format.size() && Format[I] == '%') {
            Result += '%';
            ++I;
            continue;
        }
        // This number may be an index or a width; only a colon after it tells. After an index, -1
        // lets the width be read anew, as in "%0:8d".
        long long Width = Number(I);
        if (I < Format.size() && Format[I] == ':') {  // argument index
            ++I;
            if (Width < 0)
                Invalid(Format);
            NextArgument = static_cast<int>(Width);
            Width = -1;
        }
        bool LeftAlign = false;
        if (Width < 0 && I < Format.size() && Format[I] == '-') {
            LeftAlign = true;
            ++I;
        }
        if (Width < 0)
            Width = Number(I);
        long long Precision = -1;
        if (I < Format.size() && Format[I] == '.') {
            ++I;
            Precision = Number(I);
        }
        if (I >= Format.size() || (Format[I] != 'd' && Format[I] != 'D'))
            Invalid(Format);
        ++I;
        const long long Value = TakeArgument();
        // Value is a long long, so the lowest int32_t has an absolute value too.
        std::string Digits = std::to_string(std::llabs(Value));
        if (Precision > static_cast<long long>(Digits.size()))
            Digits.insert(0, static_cast<size_t>(Precision) - Digits.size(), '0');
        // The sign comes after the zeros and before the blanks: for -5, "%6.3d" gives "005", then
        // "-005", then two blanks in front.
        if (Value < 0)
            Digits.insert(0, 1, '-');
        if (Width > static_cast<long long>(Digits.size())) {
            const std::string Pad(static_cast<size_t>(Width) - Digits.size(), ' ');
            Digits = LeftAlign ? Digits + Pad : Pad + Digits;
        }
        Result += Digits;
        if (static_cast<long long>(Result.size()) > MaxLength)
            Invalid(Format);
    }
    return Result;
}
