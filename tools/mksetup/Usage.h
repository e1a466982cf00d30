// What mksetup says about its own command line: the usage lines printed
// after a usage error, and the help text.
#pragma once

#include <string>

// A command line that mksetup cannot take; main prints it with the usage
// lines and exits with 2.
struct TUsageError {
    std::string Message;
};

extern const char* const UsageText;
extern const char* const HelpText;
