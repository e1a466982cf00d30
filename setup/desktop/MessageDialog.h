// The message dialog of the installer and the uninstaller: questions and
// notices in a modal box centred on the screen. Built from scratch because
// the system's message box cannot let Escape answer a Yes/No question.
#pragma once

#include <windows.h>

#include <string>

// Warning ("Warning") and Information ("Information") have the one button
// "OK"; Confirmation ("Confirm") has "&Yes", the default, and "&No";
// RetryCancel ("Warning") has "&Retry", the default, and "Cancel".
enum class TMsgDlgType { Warning, Information, Confirmation, RetryCancel };
enum class TModalResult { Ok, Yes, No, Retry, Cancel };

// Shows Text, in which "\r" breaks a line, with the system icon of its kind
// and waits for the answer. Enter chooses the default button; Escape and the
// close box answer No to a confirmation, Cancel to RetryCancel and OK
// otherwise. Owner, when given,
// is disabled while the dialog is up. Raises when the dialog cannot be created.
TModalResult MessageDlg(const std::string& Text, TMsgDlgType Type, HWND Owner = nullptr);

// Text with each lone "\r" made "\r\n", the line break of the system's
// controls; "\r\n" stays as it is.
std::string WithCrLf(const std::string& Text);
