// Exception classes shared by the installer, the uninstaller and the packer.
// Every failure that stops an operation is an exception carrying its message;
// the class name is part of what the last-chance error box reports.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    // Most messages are literals: made into the message here, not into a
    // temporary at each throw.
    explicit Exception(const char* message) : Message(message) {}
    const char* what() const noexcept override { return Message.c_str(); }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    std::string Message;
};

#define DECLARE_EXCEPTION(Name, Base)                                        \
    class Name : public Base {                                               \
    public:                                                                  \
        using Base::Base;                                                    \
        const char* ClassName() const noexcept override { return #Name; }    \
    }

// Bad setup data or uninstall data, and a short disk.
DECLARE_EXCEPTION(ESetupError, Exception);
// Bad version text or version record.
DECLARE_EXCEPTION(EProgramVersionError, Exception);
// Stream and file errors, passed through unchanged by the callers.
DECLARE_EXCEPTION(EStreamError, Exception);
DECLARE_EXCEPTION(EReadError, EStreamError);
DECLARE_EXCEPTION(EWriteError, EStreamError);
DECLARE_EXCEPTION(EFOpenError, EStreamError);
DECLARE_EXCEPTION(EFCreateError, EStreamError);
// A zlib stream that is damaged or does not inflate to its recorded size.
DECLARE_EXCEPTION(EDecompressionError, Exception);
// A named resource that the program module does not have.
DECLARE_EXCEPTION(EResNotFound, Exception);
// A text that cannot be converted or formatted as asked.
DECLARE_EXCEPTION(EConvertError, Exception);
// A COM call that failed where the operation cannot go on (the shell link object).
DECLARE_EXCEPTION(EOleSysError, Exception);
