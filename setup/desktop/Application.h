// The application's own window: it carries the application title to the
// taskbar and owns the program's dialogs, as long as no other window does.
#pragma once

#include <windows.h>

#include <string>

class TApplication {
public:
    TApplication() = default;
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Title);
    // The window, created on first use: visible but of no size, so that only
    // its taskbar button shows.
    HWND Handle();
    // Ends the message loop of the main window at its next turn.
    void Terminate();
    bool Terminated() const { return FTerminated; }

private:
    std::string FTitle;
    bool FTerminated = false;
    HWND FHandle = nullptr;
};

TApplication& Application();
