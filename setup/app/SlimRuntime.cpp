// Setup's own versions of the C++ library's failure paths, linked instead of
// the library's. The library's terminate handler brings its demangler, and
// its helpers that throw length_error and out_of_range bring the old string
// implementation of its exception classes: together a third of the program.
// These keep what the user sees: a failed precondition of the library (a
// string too long, a position past the end) is an exception with the
// library's message, which the program reports like any other it does not
// know; an exception that nothing may catch ends the process.
#include <cstdarg>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

namespace {

class TLibraryError : public std::exception {
public:
    explicit TLibraryError(std::string Message) : FMessage(std::move(Message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// The library's messages use %s, %zu and %%, nothing else.
std::string FormatMessage(const char* Format, va_list Args)
{
    std::string Text;
    for (const char* P = Format; *P; ++P) {
        if (*P != '%') {
            Text += *P;
        } else if (P[1] == 's') {
            Text += va_arg(Args, const char*);
            ++P;
        } else if (P[1] == 'z' && P[2] == 'u') {
            size_t Value = va_arg(Args, size_t);
            char Digits[3 * sizeof(size_t)];
            char* End = Digits + sizeof(Digits);
            char* Start = End;
            do {
                *--Start = static_cast<char>('0' + Value % 10);
                Value /= 10;
            } while (Value);
            Text.append(Start, End);
            P += 2;
        } else if (P[1] == '%') {
            Text += '%';
            ++P;
        } else {
            Text += *P;
        }
    }
    return Text;
}

}  // namespace

namespace __gnu_cxx {

// The library's writes the exception's type to stderr, which a windowed
// program does not have, and then aborts.
void __verbose_terminate_handler()
{
    std::abort();
}

}  // namespace __gnu_cxx

namespace std {

void __throw_bad_alloc()
{
    throw bad_alloc();
}

void __throw_bad_array_new_length()
{
    throw bad_array_new_length();
}

void __throw_length_error(const char* Message)
{
    throw TLibraryError(Message);
}

void __throw_logic_error(const char* Message)
{
    throw TLibraryError(Message);
}

void __throw_out_of_range_fmt(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    std::string Message = FormatMessage(Format, Args);
    va_end(Args);
    throw TLibraryError(std::move(Message));
}

}  // namespace std
