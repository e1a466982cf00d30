// Owners for the GDI objects and device contexts of the program's own
// windows: each is released on every path, also when an exception passes.
#pragma once

#include "common/HandleOwner.h"

#include <windows.h>

// Owns a font created by the program.
using TFont = THandleOwner<HFONT, DeleteObject>;

// Owns a window created by the program.
using TOwnedWindow = THandleOwner<HWND, DestroyWindow>;

// A window's device context, released on every path: by default its client
// area's (GetDC); with GetWindowDC the whole window's, frame included.
class TWindowDC {
public:
    using TGetDC = HDC(WINAPI*)(HWND);
    explicit TWindowDC(HWND Window, TGetDC Open = GetDC) : FWindow(Window), FDC(Open(Window)) {}
    ~TWindowDC()
    {
        if (FDC)
            ReleaseDC(FWindow, FDC);
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;

    HDC Get() const { return FDC; }

private:
    HWND FWindow;
    HDC FDC;
};

// Selects an object into a device context and puts the previous one back.
class TSelectObject {
public:
    TSelectObject(HDC DC, HGDIOBJ Object) : FDC(DC), FOld(SelectObject(DC, Object)) {}
    ~TSelectObject()
    {
        if (FOld)
            SelectObject(FDC, FOld);
    }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// The painting of a window's invalid part, from BeginPaint to EndPaint.
class TPaint {
public:
    explicit TPaint(HWND Window) : FWindow(Window), FDC(BeginPaint(Window, &FPaint)) {}
    ~TPaint() { EndPaint(FWindow, &FPaint); }
    TPaint(const TPaint&) = delete;
    TPaint& operator=(const TPaint&) = delete;
    HDC Get() const { return FDC; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};
