/*
 * Keeps one window of zero size for the whole program, reached through Application(). The title
 * may be set before or after the window exists: SetTitle stores it, and Handle passes the stored
 * text on when it creates the window.
 */
#include "Application.h"

namespace {

const char* const ClassName = "TApplication";

bool RegisterApplicationClass()
{
    WNDCLASSA Class{};
    Class.lpfnWndProc = DefWindowProcA;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.lpszClassName = ClassName;
    Class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    // A class registered by an earlier call counts as success, so Handle can try again after a
    // failed window creation.
    return RegisterClassA(&Class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

TApplication::~TApplication()
{
    if (FHandle)
        DestroyWindow(FHandle);
}

void TApplication::SetTitle(const std::string& Title)
{
    FTitle = Title;
    if (FHandle)
        SetWindowTextA(FHandle, FTitle.c_str());
}

HWND TApplication::Handle()
{
    // On failure FHandle stays null and the next call tries again.
    if (!FHandle && RegisterApplicationClass())
        FHandle = CreateWindowExA(0, ClassName, FTitle.c_str(),
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                                  0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return FHandle;
}

void TApplication::Terminate()
{
    FTerminated = true;
    PostQuitMessage(0);
}

TApplication& Application()
{
    static TApplication Instance;
    return Instance;
}
