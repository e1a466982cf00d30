// Error boxes for exceptions: the last-chance report of the uninstaller and
// the wizard's plain error box.
#pragma once

#include "common/Exceptions.h"

#include <windows.h>

#include <string>

// The last-chance report, titled "Application Error": the exception's class,
// the program's file name, a code address and the message, with a full stop
// when the message does not end with one. The caller then ends the process
// with exit code 1.
void ShowApplicationError(const Exception& E);

// An error box with the stop icon and OK, captioned Title (the application
// title). A full stop is appended when the message's last character sorts
// after "."; "\r" breaks a line.
void ShowException(const std::string& Message, const std::string& Title, HWND Owner = nullptr);
