// The DefaultFolder format: the first four bytes are the major version it is
// given, the rest is the format text a vendor wrote. Any failure must be
// EConvertError; a single plain "%d" directive must format as printf does.
#include "common/Exceptions.h"
#include "config/FormatInteger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One "%", optional "-", optional width, optional non-zero precision, "d":
// the directives in which printf and the format agree (printf reads a
// leading 0 of the width as a flag, and a zero precision prints 0 as nothing).
bool IsPlainDirective(const std::string& Format)
{
    const size_t Percent = Format.find('%');
    if (Percent == std::string::npos || Format.find('%', Percent + 1) != std::string::npos ||
        Format.find('\0') != std::string::npos)
        return false;
    size_t I = Percent + 1;
    auto Digits = [&](bool AllowLeadingZero) {
        const size_t Start = I;
        while (I < Format.size() && Format[I] >= '0' && Format[I] <= '9')
            ++I;
        if (I - Start > 4 || (!AllowLeadingZero && I > Start && Format[Start] == '0'))
            return false;
        return AllowLeadingZero ? std::strtol(Format.c_str() + Start, nullptr, 10) > 0 : true;
    };
    if (I < Format.size() && Format[I] == '-')
        ++I;
    if (!Digits(false))
        return false;
    if (I < Format.size() && Format[I] == '.') {
        ++I;
        if (!Digits(true))
            return false;
    }
    return I < Format.size() && Format[I] == 'd';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 4)
        return 0;
    int32_t Argument;
    std::memcpy(&Argument, Data, 4);
    const std::string Format(reinterpret_cast<const char*>(Data) + 4, Size - 4);
    std::string Result;
    try {
        Result = FormatInteger(Format, Argument);
    } catch (const EConvertError&) {
        return 0;
    }
    if (IsPlainDirective(Format)) {
        const int Length = std::snprintf(nullptr, 0, Format.c_str(), Argument);
        std::string Expected(static_cast<size_t>(Length) + 1, '\0');
        std::snprintf(&Expected[0], Expected.size(), Format.c_str(), Argument);
        Expected.resize(static_cast<size_t>(Length));
        if (Result != Expected)
            __builtin_trap();
    }
    return 0;
}
