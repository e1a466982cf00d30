/*
 * Wraps Win32 windows in C++ objects, links the two through the window's user data and turns
 * window messages into listener calls. A form creates its own window first; its Add functions then
 * create child windows on it or on its containers, and the form keeps their objects until it is
 * destroyed. A click arrives as WM_COMMAND at the control's direct parent, which looks up the
 * sender's object and calls its OnClick. Fonts are plain fields that take effect when RealizeFonts
 * sends them to the windows. The message functions at the end run the main loop, or keep windows
 * answering during long work.
 */
#include "ui/Forms.h"

#include "common/LibraryLoader.h"
#include "desktop/Application.h"
#include "desktop/ApplicationError.h"
#include "desktop/WinHandles.h"
#include "ui/UIFont.h"

#include <commctrl.h>

#include <cstring>
#include <exception>

namespace {

// One window class serves the form, its pages, the page container, the panel and the image; they
// differ by their WindowProc overrides.
const char* const ContainerClass = "TSetupWindow";

// Read once and kept for the life of the process, so lengths and font heights scale by the same
// factor. Without a screen DC it falls back to 96, which leaves designed lengths unchanged.
int ScreenPixelsPerInch()
{
    static const int PixelsPerInch = [] {
        const TWindowDC Screen(nullptr);
        return Screen.Get() ? GetDeviceCaps(Screen.Get(), LOGPIXELSY) : 96;
    }();
    return PixelsPerInch;
}

// The user data must hold a TControl pointer, not one to a derived class, because it is cast back
// from a bare integer. The result is null for a window without an object, or whose object has
// gone.
TControl* ControlOf(HWND Window)
{
    return reinterpret_cast<TControl*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
}

// Errors in event handlers cannot travel through the system's frames: they
// are shown where they happen, as the application reports any exception.
void ReportHandlerException()
{
    // Taken before the message box opens, since the box becomes the active window itself.
    HWND Owner = GetActiveWindow();
    try {
        // Throws the exception being handled again to find its type, so this function may be
        // called only from within a catch block; elsewhere the bare throw would end the program.
        throw;
    } catch (const std::exception& E) {
        ShowException(E.what(), Application().Title(), Owner);
    } catch (...) {
        ShowException("Unknown exception", Application().Title(), Owner);
    }
}

// Called for each container. From the second one on, registration fails with
// ERROR_CLASS_ALREADY_EXISTS, which counts as success here.
bool RegisterContainerClass(WNDPROC WindowProc)
{
    WNDCLASSA Class{};
    Class.lpfnWndProc = WindowProc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour stands for a brush when one is added to its index, so that index 0 does not
    // look like a null brush.
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    Class.lpszClassName = ContainerClass;
    return RegisterClassA(&Class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The memo hands Enter, Escape and Tab to the form, so that Enter presses
// the default button; all memos are edit controls and share one procedure.
WNDPROC EditProc = nullptr;

LRESULT CALLBACK MemoProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    const LRESULT Result = CallWindowProcA(EditProc, Window, Message, WParam, LParam);
    // The other bits stay, DLGC_WANTARROWS among them, so the arrow keys still reach the memo and
    // scroll it.
    if (Message == WM_GETDLGCODE)
        return Result & ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB);
    return Result;
}

// The theme functions, present from Windows XP on; loaded when first needed.
class TThemeApi {
public:
    using TOpenThemeData = HANDLE(WINAPI*)(HWND, LPCWSTR);
    using TCloseThemeData = HRESULT(WINAPI*)(HANDLE);
    using TDrawThemeBackground = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
    using TIsThemeActive = BOOL(WINAPI*)();

    static const TThemeApi& Get()
    {
        static const TThemeApi Api;
        return Api;
    }

    // Must be true before the function pointers are used: they stay null when the library or one
    // of its functions is missing. IsThemeActive is tested first and called last, so a null
    // pointer is never called.
    bool Active() const { return IsThemeActive && OpenThemeData && CloseThemeData && DrawThemeBackground && IsThemeActive(); }

    TOpenThemeData OpenThemeData = nullptr;
    TCloseThemeData CloseThemeData = nullptr;
    TDrawThemeBackground DrawThemeBackground = nullptr;
    TIsThemeActive IsThemeActive = nullptr;

private:
    TThemeApi() : FModule(LoadSystemLibrary("uxtheme.dll"))
    {
        // Leaves the pointers null, which Active reports as no theme.
        if (!FModule.Get())
            return;
        OpenThemeData = Load<TOpenThemeData>("OpenThemeData");
        CloseThemeData = Load<TCloseThemeData>("CloseThemeData");
        DrawThemeBackground = Load<TDrawThemeBackground>("DrawThemeBackground");
        IsThemeActive = Load<TIsThemeActive>("IsThemeActive");
    }
    template <class F>
    F Load(const char* Name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(FModule.Get(), Name)));
    }
    const TLibrary FModule;
};

// Holds an open theme handle for one scope. The constructor calls OpenThemeData without testing
// the pointer, so TThemeApi's Active must have returned true first. The handle is null when the
// current style has nothing for the class list; the destructor then closes nothing.
class TThemeData {
public:
    TThemeData(HWND Window, LPCWSTR ClassList)
        : FTheme(TThemeApi::Get().OpenThemeData(Window, ClassList)) {}
    ~TThemeData()
    {
        if (FTheme)
            TThemeApi::Get().CloseThemeData(FTheme);
    }
    TThemeData(const TThemeData&) = delete;
    TThemeData& operator=(const TThemeData&) = delete;
    HANDLE Get() const { return FTheme; }

private:
    HANDLE FTheme;
};

std::string FontKey(const TFontStyle& Style)
{
    // The line break keeps name and size apart: without it, "Font1" at size 8 and "Font" at size
    // 18 would both give "Font18".
    return Style.Name + '\n' + std::to_string(Style.Size) + (Style.Bold ? "b" : "");
}

}  // namespace

int ScaleDesigned(int Value)
{
    // MulDiv rounds to the nearest integer: at 120 pixels per inch a designed 75 gives 93.75,
    // hence 94.
    return MulDiv(Value, ScreenPixelsPerInch(), 96);
}

// TControl

void TControl::Attach(HWND Handle, TWinControl* Parent)
{
    // Links both ways: the object learns its window, and ControlOf finds the object from the
    // window. The window is not owned here; it goes when its parent window is destroyed.
    FHandle = Handle;
    FParent = Parent;
    SetWindowLongPtrA(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TControl::SetParent(TWinControl& Parent)
{
    // FParent must change together with the window's real parent, because CanFocus and the font
    // lookup climb the FParent chain.
    FParent = &Parent;
    ::SetParent(FHandle, Parent.Handle());
    // Last on its new parent, in tab order and in the order screen readers read.
    SetWindowPos(FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::string TControl::Text() const
{
    // One more than the reported length, for the terminating null. The length may be an
    // overestimate, so the string is then cut to the count really copied: "Next" needs 5
    // characters of room and ends with 4.
    std::string Result(static_cast<size_t>(GetWindowTextLengthA(FHandle)) + 1, '\0');
    Result.resize(static_cast<size_t>(
        GetWindowTextA(FHandle, &Result[0], static_cast<int>(Result.size()))));
    return Result;
}

void TControl::SetText(const std::string& Text)
{
    SetWindowTextA(FHandle, Text.c_str());
}

bool TControl::Visible() const
{
    // Reads the style bit rather than calling IsWindowVisible, which would also be false when a
    // parent is hidden.
    return (GetWindowLongPtrA(FHandle, GWL_STYLE) & WS_VISIBLE) != 0;
}

void TControl::SetVisible(bool Visible)
{
    // SW_SHOWNA shows the window without activating it, so the focus is left alone.
    ShowWindow(FHandle, Visible ? SW_SHOWNA : SW_HIDE);
}

bool TControl::Enabled() const
{
    return IsWindowEnabled(FHandle) != FALSE;
}

void TControl::SetEnabled(bool Enabled)
{
    EnableWindow(FHandle, Enabled);
}

namespace {

// Labels, buttons and edit boxes: a window of a system class, nothing more.
struct TPlainControl final : TControl {};

// Takes the screen rectangle and maps its two corners into the parent's client coordinates, the
// same that SetWindowPos expects for a child. Left can therefore be passed back unchanged in
// SetTop.
RECT BoundsInParent(HWND Window)
{
    RECT Bounds{};
    GetWindowRect(Window, &Bounds);
    MapWindowPoints(nullptr, GetParent(Window), reinterpret_cast<POINT*>(&Bounds), 2);
    return Bounds;
}

}  // namespace

int TControl::Left() const { return BoundsInParent(FHandle).left; }
int TControl::Top() const { return BoundsInParent(FHandle).top; }

int TControl::Width() const
{
    RECT Bounds{};
    GetWindowRect(FHandle, &Bounds);
    return Bounds.right - Bounds.left;
}

int TControl::Height() const
{
    RECT Bounds{};
    GetWindowRect(FHandle, &Bounds);
    return Bounds.bottom - Bounds.top;
}

void TControl::SetTop(int Top)
{
    SetWindowPos(FHandle, nullptr, Left(), Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetBounds(int Left, int Top, int Width, int Height)
{
    SetWindowPos(FHandle, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TControl::CanFocus() const
{
    // Visible and Enabled look at one window each, so the whole chain is climbed: a button on a
    // hidden notebook page is itself visible, yet cannot take the focus.
    for (const TControl* Control = this; Control; Control = Control->FParent)
        if (!Control->Visible() || !Control->Enabled())
            return false;
    return true;
}

void TControl::SetFocus()
{
    // A form that is not active yet gives the focus when it is activated.
    if (auto* Form = dynamic_cast<TForm*>(ControlOf(GetAncestor(FHandle, GA_ROOT))))
        Form->FSavedFocus = FHandle;
    ::SetFocus(FHandle);
    // An edit box shows its whole text selected, as when tabbed into.
    const LONG_PTR Style = GetWindowLongPtrA(FHandle, GWL_STYLE);
    // Room for seven characters and a null. A longer class name is cut short but still differs
    // from "Edit".
    char Class[8] = {};
    GetClassNameA(FHandle, Class, sizeof(Class));
    // The comparison returns 0 for equal names and ignores case. Memos share the class and are
    // told apart by ES_MULTILINE, so their text is not selected.
    if (!lstrcmpiA(Class, "Edit") && !(Style & ES_MULTILINE))
        SendMessageA(FHandle, EM_SETSEL, 0, -1);
}

void TControl::Command(WORD Code)
{
    // Other notification codes, such as an edit box's EN_CHANGE, are ignored here. A control
    // without a listener does nothing.
    if (Code == BN_CLICKED && OnClick)
        OnClick->Click(*this);
}

// TWinControl

LRESULT CALLBACK TWinControl::StaticWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // The first message that carries the creation parameter, here the object itself. Linking it
    // now, before CreateWindowEx returns, lets the object's WindowProc handle the rest of the
    // creation messages.
    if (Message == WM_NCCREATE) {
        auto* Create = reinterpret_cast<const CREATESTRUCTA*>(LParam);
        auto* Self = static_cast<TWinControl*>(Create->lpCreateParams);
        Self->FHandle = Window;
        // Converted to TControl first, since ControlOf reads the pointer back as that type.
        SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<TControl*>(Self)));
    }
    auto* Self = static_cast<TWinControl*>(ControlOf(Window));
    // Messages that come before WM_NCCREATE or after the object has gone get the default handling.
    if (!Self)
        return DefWindowProcA(Window, Message, WParam, LParam);
    try {
        return Self->WindowProc(Message, WParam, LParam);
    } catch (...) {
        ReportHandlerException();
        // The failed message counts as handled, and the message loop goes on after the error box.
        return 0;
    }
}

TWinControl::~TWinControl()
{
    // The C++ object goes first; later messages find no object.
    if (FHandle && IsWindow(FHandle))
        SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
}

void TWinControl::CreateContainer(TWinControl* Parent, const TDesignRect& Bounds, DWORD Style,
                                  DWORD ExStyle)
{
    // Style and ExStyle are used as given, while Bounds is in designed units and is scaled here.
    // Both failures throw, so a container that returns from this call has a window.
    if (!RegisterContainerClass(StaticWindowProc))
        throw Exception("Cannot register the window class (error " + std::to_string(GetLastError()) + ")");
    HWND Handle = CreateWindowExA(ExStyle, ContainerClass, "", Style, ScaleDesigned(Bounds.Left),
                                  ScaleDesigned(Bounds.Top), ScaleDesigned(Bounds.Width),
                                  ScaleDesigned(Bounds.Height), Parent ? Parent->Handle() : nullptr,
                                  nullptr, GetModuleHandleA(nullptr), static_cast<void*>(this));
    if (!Handle)
        throw Exception("Cannot create a window (error " + std::to_string(GetLastError()) + ")");
    // The handle is already set by WM_NCCREATE; this adds the parent, which the window procedure
    // does not know.
    Attach(Handle, Parent);
}

LRESULT TWinControl::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    // A nonzero LParam is the handle of the control that reports, and the high word of WParam its
    // notification code. Menu and keyboard commands have LParam 0 and go on to the default
    // handling.
    if (Message == WM_COMMAND && LParam) {
        if (TControl* Control = ControlOf(reinterpret_cast<HWND>(LParam)))
            Control->Command(HIWORD(WParam));
        return 0;
    }
    return DefWindowProcA(FHandle, Message, WParam, LParam);
}

// TCheckBox

bool TCheckBox::Checked() const
{
    return SendMessageA(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool Checked)
{
    // Setting the present state raises no click, so a listener that sets the box again to the same
    // value does not call itself without end.
    if (Checked == this->Checked())
        return;
    SendMessageA(FHandle, BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // BM_SETCHECK sends no BN_CLICKED, so the listener is called directly.
    if (OnClick)
        OnClick->Click(*this);
}

// TProgressBar

void TProgressBar::SetPosition(int Percent)
{
    // Newer progress bars glide towards a higher position while messages
    // are processed; a step back is drawn at once, so go one past and back.
    if (Percent < 100) {
        // For 50 this sends 51, and the common line below then steps back to 50.
        SendMessageA(FHandle, PBM_SETPOS, static_cast<WPARAM>(Percent + 1), 0);
    } else {
        // At the end of the range there is nothing past 100, and 101 would be cut to 100. The
        // range grows to 101 for the step to 101 and back, then returns to 100.
        SendMessageA(FHandle, PBM_SETRANGE32, 0, 101);
        SendMessageA(FHandle, PBM_SETPOS, 101, 0);
    }
    SendMessageA(FHandle, PBM_SETPOS, static_cast<WPARAM>(Percent), 0);
    if (Percent >= 100)
        SendMessageA(FHandle, PBM_SETRANGE32, 0, 100);
    // Paints at once, so the bar moves even while the program is busy and handles no messages.
    UpdateWindow(FHandle);
}

// TImage

void TImage::SetPicture(TBitmapImage Picture)
{
    FPicture = std::move(Picture);
    // Erasing matters when the new picture is empty: the window then shows its plain background.
    InvalidateRect(FHandle, nullptr, TRUE);
}

// Describes uncompressed rows to the DIB functions, which take each row as padded to a multiple of
// four bytes: 5 pixels of 24 bits fill 15 bytes and occupy 16. The pixel data used with it must
// follow this layout.
BITMAPINFO TImage::DibFormat(int Width, int Height)
{
    BITMAPINFO Format{};
    Format.bmiHeader.biSize = sizeof(Format.bmiHeader);
    Format.bmiHeader.biWidth = Width;
    Format.bmiHeader.biHeight = -Height;  // top row first
    Format.bmiHeader.biPlanes = 1;
    Format.bmiHeader.biBitCount = 24;
    Format.bmiHeader.biCompression = BI_RGB;
    return Format;
}

LRESULT TImage::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    // Reports the background as erased. The picture covers the whole client area, so filling it
    // first would only flicker.
    if (Message == WM_ERASEBKGND && !FPicture.Pixels.empty())
        return 1;
    if (Message != WM_PAINT || FPicture.Pixels.empty())
        return TWinControl::WindowProc(Message, WParam, LParam);
    const TPaint Paint(FHandle);
    RECT Client{};
    GetClientRect(FHandle, &Client);
    const BITMAPINFO Info = DibFormat(FPicture.Width, FPicture.Height);
    SetStretchBltMode(Paint.Get(), HALFTONE);
    // Windows asks for the brush origin to be set again after HALFTONE is chosen, or the brush
    // pattern can be misaligned.
    SetBrushOrgEx(Paint.Get(), 0, 0, nullptr);
    StretchDIBits(Paint.Get(), 0, 0, Client.right, Client.bottom, 0, 0, FPicture.Width,
                  FPicture.Height, FPicture.Pixels.data(), &Info, DIB_RGB_COLORS, SRCCOPY);
    return 0;
}

// TPanel

LRESULT TPanel::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    // Without an active theme the default handling draws the classic sunken edge of
    // WS_EX_CLIENTEDGE.
    if (Message != WM_NCPAINT || !TThemeApi::Get().Active())
        return TWinControl::WindowProc(Message, WParam, LParam);
    // The border as the current visual style draws an edit box's.
    const TThemeData Theme(FHandle, L"Edit");
    if (!Theme.Get())
        return TWinControl::WindowProc(Message, WParam, LParam);
    const TWindowDC DC(FHandle, GetWindowDC);
    RECT Frame{};
    GetWindowRect(FHandle, &Frame);
    // A window DC has its origin at the window's top left corner, so the screen rectangle is moved
    // there: (200,150)-(500,350) becomes (0,0)-(300,200).
    OffsetRect(&Frame, -Frame.left, -Frame.top);
    RECT Inner = Frame;
    InflateRect(&Inner, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    // Cuts the inside out of the drawing area; the theme's edit box background would otherwise
    // paint over the client area and the controls on it.
    ExcludeClipRect(DC.Get(), Inner.left, Inner.top, Inner.right, Inner.bottom);
    const int EditPart = 1, NormalState = 1;
    TThemeApi::Get().DrawThemeBackground(Theme.Get(), DC.Get(), EditPart, NormalState, &Frame, nullptr);
    return 0;
}

// TNotebook

void TNotebook::SetPageIndex(int Index)
{
    // An index out of range is ignored and the present page stays.
    if (Index < 0 || Index >= PageCount())
        return;
    // The new page is shown before the others are hidden, so there is no moment without a page.
    FPages[static_cast<size_t>(Index)]->SetVisible(true);
    for (int I = 0; I < PageCount(); ++I)
        if (I != Index)
            FPages[static_cast<size_t>(I)]->SetVisible(false);
    FPageIndex = Index;
}

// TForm

TForm::~TForm()
{
    // After Close the window is already gone and only the objects are left to free.
    if (FHandle && IsWindow(FHandle)) {
        // Unlinked first, so WM_DESTROY finds no object and posts no quit message. The window goes
        // while the child objects and fonts still exist, because the members are destroyed after
        // this body.
        SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

void TForm::CreateForm(const std::string& Caption, int ClientWidth, int ClientHeight)
{
    // The form is the top of the font chain: controls that follow their parent end up at its Font.
    ParentFont = false;
    const DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    const DWORD ExStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    RECT Frame{0, 0, ScaleDesigned(ClientWidth), ScaleDesigned(ClientHeight)};
    // Grows the wanted client area by caption and borders to the outer size that SetWindowPos
    // takes.
    AdjustWindowRectEx(&Frame, Style, FALSE, ExStyle);
    const int Width = Frame.right - Frame.left, Height = Frame.bottom - Frame.top;
    const int Left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
    const int Top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
    // Created with an empty rectangle because CreateContainer scales what it is given, and Width
    // and Height are already pixels. WS_VISIBLE is absent, so the window stays hidden until Show.
    CreateContainer(nullptr, TDesignRect{0, 0, 0, 0}, Style, ExStyle);
    SetWindowPos(FHandle, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetText(Caption);
}

void TForm::Show()
{
    ShowWindow(FHandle, SW_SHOWNORMAL);
    SetForegroundWindow(FHandle);
}

void TForm::Close()
{
    // Destroys the window, not the object: the form can still be read afterwards, but its handle
    // is dead.
    if (CloseQuery())
        DestroyWindow(FHandle);
}

template <class T>
T& TForm::Own(std::unique_ptr<T> Control)
{
    // The reference stays good after the move: the vector takes over the pointer, and the control
    // itself does not change its address.
    T& Result = *Control;
    FComponents.push_back(std::move(Control));
    return Result;
}

// Bounds are in designed units. For a child window the menu argument is its identifier; the
// numbers count up from 100, clear of IDOK (1) and IDCANCEL (2), which stand for Enter and Escape.
// Throws when the window cannot be created.
HWND TForm::CreateChild(TWinControl& Parent, const char* Class, const char* Text,
                        DWORD Style, DWORD ExStyle, const TDesignRect& Bounds)
{
    HWND Handle = CreateWindowExA(ExStyle, Class, Text, WS_CHILD | WS_VISIBLE | Style,
                                  ScaleDesigned(Bounds.Left), ScaleDesigned(Bounds.Top),
                                  ScaleDesigned(Bounds.Width), ScaleDesigned(Bounds.Height),
                                  Parent.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(FNextId++)),
                                  GetModuleHandleA(nullptr), nullptr);
    if (!Handle)
        throw Exception(std::string("Cannot create a control of class ") + Class + " (error " +
                        std::to_string(GetLastError()) + ")");
    return Handle;
}

TControl& TForm::AddLabel(TWinControl& Parent, const TDesignRect& Bounds, const char* Text, TLabelKind Kind)
{
    auto Label = std::make_unique<TPlainControl>();
    // Only labels designed with a mnemonic treat "&" as one; a product
    // name may contain the character.
    const DWORD Prefix = std::strchr(Text, '&') ? 0 : SS_NOPREFIX;
    // Plain and bold labels stay on one line per line break and are clipped at their width.
    const DWORD Wrap = Kind == TLabelKind::Wrapping ? SS_LEFT : SS_LEFTNOWORDWRAP;
    Label->Attach(CreateChild(Parent, "STATIC", Text, Wrap | Prefix, 0, Bounds), &Parent);
    TControl& Result = Own(std::move(Label));
    if (Kind == TLabelKind::Bold)
        MakeBold(Result);
    return Result;
}

TControl& TForm::AddButton(TWinControl& Parent, const TDesignRect& Bounds, const char* Caption)
{
    auto Button = std::make_unique<TPlainControl>();
    Button->Attach(CreateChild(Parent, "BUTTON", Caption, WS_TABSTOP | BS_PUSHBUTTON, 0, Bounds), &Parent);
    return Own(std::move(Button));
}

TCheckBox& TForm::AddCheckBox(TWinControl& Parent, const TDesignRect& Bounds, const char* Caption)
{
    // Made with new because the constructor is private and open to TForm as a friend, which
    // std::make_unique is not.
    std::unique_ptr<TCheckBox> Box(new TCheckBox);
    // BS_AUTOCHECKBOX changes its mark before it reports the click, so a listener already reads
    // the new state from Checked.
    Box->Attach(CreateChild(Parent, "BUTTON", Caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0, Bounds), &Parent);
    return Own(std::move(Box));
}

TControl& TForm::AddEdit(TWinControl& Parent, const TDesignRect& Bounds)
{
    auto Edit = std::make_unique<TPlainControl>();
    Edit->Attach(CreateChild(Parent, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, Bounds),
                 &Parent);
    return Own(std::move(Edit));
}

TControl& TForm::AddMemo(TWinControl& Parent, const TDesignRect& Bounds)
{
    auto Memo = std::make_unique<TPlainControl>();
    // Without ES_AUTOHSCROLL a multi-line edit control wraps its words at the right edge.
    HWND Handle = CreateChild(Parent, "EDIT", "", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                              WS_EX_CLIENTEDGE, Bounds);
    Memo->Attach(Handle, &Parent);
    // No limit for the text that the program sets.
    SendMessageA(Handle, EM_SETLIMITTEXT, 0, 0);
    EditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MemoProc)));
    return Own(std::move(Memo));
}

TProgressBar& TForm::AddProgressBar(TWinControl& Parent, const TDesignRect& Bounds)
{
    INITCOMMONCONTROLSEX Init{sizeof(Init), ICC_PROGRESS_CLASS};
    // Registers the progress bar's window class; this must come before CreateChild, which fails
    // for an unknown class.
    InitCommonControlsEx(&Init);
    std::unique_ptr<TProgressBar> Bar(new TProgressBar);
    HWND Handle = CreateChild(Parent, PROGRESS_CLASSA, "", 0, 0, Bounds);
    Bar->Attach(Handle, &Parent);
    SendMessageA(Handle, PBM_SETRANGE32, 0, 100);
    SendMessageA(Handle, PBM_SETPOS, 0, 0);
    return Own(std::move(Bar));
}

TPanel& TForm::AddPanel(TWinControl& Parent, const TDesignRect& Bounds)
{
    std::unique_ptr<TPanel> Panel(new TPanel);
    Panel->CreateContainer(&Parent, Bounds, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE);
    return Own(std::move(Panel));
}

TImage& TForm::AddImage(TWinControl& Parent, const TDesignRect& Bounds)
{
    std::unique_ptr<TImage> Image(new TImage);
    Image->CreateContainer(&Parent, Bounds, WS_CHILD | WS_VISIBLE, 0);
    return Own(std::move(Image));
}

TNotebook& TForm::AddNotebook(TWinControl& Parent, const TDesignRect& Bounds, int PageCount)
{
    // A page is a bare container. It is created without WS_VISIBLE, so no page shows until
    // SetPageIndex is called.
    struct TPage : TWinControl {
        void Create(TWinControl& Notebook, const TDesignRect& Bounds)
        {
            // WS_EX_CONTROLPARENT lets the dialog manager step into the page when Tab looks for
            // the next control; the notebook around it needs the same style.
            CreateContainer(&Notebook, Bounds, WS_CHILD, WS_EX_CONTROLPARENT);
        }
    };
    std::unique_ptr<TNotebook> Notebook(new TNotebook);
    Notebook->CreateContainer(&Parent, Bounds, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    TNotebook& Result = Own(std::move(Notebook));
    for (int I = 0; I < PageCount; ++I) {
        auto Page = std::make_unique<TPage>();
        Page->Create(Result, TDesignRect{0, 0, Bounds.Width, Bounds.Height});
        // The notebook keeps a plain pointer; the form owns the page like any other component.
        Result.FPages.push_back(&Own(std::move(Page)));
    }
    return Result;
}

void TForm::MakeBold(TControl& Control)
{
    // Copies the parent's font as it is now. Later changes to the parent do not reach this
    // control, except through ApplyFontFace, which updates own fonts of the same face and size.
    Control.Font = EffectiveFont(*Control.Parent());
    Control.Font.Bold = true;
    Control.ParentFont = false;
}

const TFontStyle& TForm::EffectiveFont(const TControl& Control) const
{
    const TControl* Source = &Control;
    // Stops at the first control with a font of its own, or at the top of the chain.
    while (Source->ParentFont && Source->Parent())
        Source = Source->Parent();
    return Source->Font;
}

// Creates a font at its first use and returns the same handle afterwards. FFontKeys and FFonts
// grow together, so one index serves both. Fonts are not dropped before the form goes, since
// windows keep using the handle they were sent.
HFONT TForm::FontHandle(const TFontStyle& Style)
{
    const std::string Key = FontKey(Style);
    size_t Index = 0;
    while (Index < FFontKeys.size() && FFontKeys[Index] != Key)
        ++Index;
    if (Index == FFontKeys.size()) {
        LOGFONTA Log{};
        // Points to pixels, 72 points to the inch: size 8 at 96 pixels per inch gives 10.67, hence
        // -11. The minus sign asks for the character height without the internal leading.
        Log.lfHeight = -MulDiv(Style.Size, ScreenPixelsPerInch(), 72);
        Log.lfWeight = Style.Bold ? FW_BOLD : FW_NORMAL;
        Log.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(Log.lfFaceName, Style.Name.c_str(), LF_FACESIZE);
        FFonts.push_back(std::make_unique<TFont>(CreateFontIndirectA(&Log)));
        FFontKeys.push_back(Key);
    }
    return FFonts[Index]->Get();
}

void TForm::RealizeFonts()
{
    // The form is not among its own components, so it is sent its font separately. Call this again
    // after changing Font or ParentFont; the windows do not notice by themselves.
    SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(Font)), FALSE);
    for (const auto& Control : FComponents)
        SendMessageA(Control->Handle(), WM_SETFONT,
                     reinterpret_cast<WPARAM>(FontHandle(EffectiveFont(*Control))), TRUE);
}

LRESULT TForm::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_COMMAND:
        // The dialog manager turns Enter into IDOK and Escape into IDCANCEL. Clicks on real
        // controls have a nonzero LParam and go on to TWinControl.
        if (LParam == 0 && (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL)) {
            // Enter on a push button presses that button, as in dialogs.
            HWND Focus = GetFocus();
            // Enter takes EnterButton unless the focus is on a push button. A check box does not
            // return the push button codes, so Enter on it still presses EnterButton.
            TControl* Button = LOWORD(WParam) == IDOK ? EnterButton : EscapeButton;
            if (LOWORD(WParam) == IDOK && Focus && IsChild(FHandle, Focus) &&
                (SendMessageA(Focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                Button = ControlOf(Focus);
            // A button that is hidden, disabled or on a hidden page is not pressed, but the key
            // still counts as handled.
            if (Button && Button->CanFocus())
                Button->Command(BN_CLICKED);
            return 0;
        }
        break;
    case WM_NEXTDLGCTL: {
        // The dialog manager moves the focus with this message, for a
        // label's mnemonic among others; only dialog windows answer it by
        // themselves.
        HWND Focus = GetFocus();
        // With a nonzero low word of LParam, WParam is the window to focus; otherwise WParam gives
        // the direction, and nonzero means the previous control.
        HWND Target = LOWORD(LParam) ? reinterpret_cast<HWND>(WParam)
                                     : GetNextDlgTabItem(FHandle, IsChild(FHandle, Focus) ? Focus : nullptr,
                                                         WParam != 0);
        if (Target && IsChild(FHandle, Target)) {
            // TControl's SetFocus also selects an edit box's text and records the focus for the
            // next activation.
            if (TControl* Control = ControlOf(Target))
                Control->SetFocus();
            else
                ::SetFocus(Target);
        }
        return 0;
    }
    case WM_CLOSE:
        Close();
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to where it was when a dialog closes.
        if (LOWORD(WParam) == WA_INACTIVE) {
            // The focus is still on the form's control at this point, so it can be remembered for
            // the next activation.
            HWND Focus = GetFocus();
            if (Focus && IsChild(FHandle, Focus))
                FSavedFocus = Focus;
        } else if (FSavedFocus && IsWindow(FSavedFocus) && IsWindowVisible(FSavedFocus)) {
            ::SetFocus(FSavedFocus);
            // Skips the default handling, which would put the focus on the form itself.
            return 0;
        }
        break;
    case WM_DESTROY:
        // Ends RunMessageLoop. Other forms can be destroyed without ending the program.
        if (MainWindow)
            PostQuitMessage(0);
        break;
    }
    return TWinControl::WindowProc(Message, WParam, LParam);
}

void ApplyUIFont(TForm& Window)
{
    ApplyFontFace(Window, UIFont().Name, UIFont().Size);
}

void ApplyFontFace(TForm& Window, const std::string& Name, int Size)
{
    // Collected before the window's font changes, because the test compares with the old face and
    // size. A label from MakeBold passes it; a control with another face or size keeps its font.
    std::vector<TControl*> Kept;
    for (const auto& Control : Window.Components())
        if (!Control->ParentFont && Control->Font.Name == Window.Font.Name && Control->Font.Size == Window.Font.Size)
            Kept.push_back(Control.get());
    Window.Font.Name = Name;
    Window.Font.Size = Size;
    Window.Font.Bold = false;
    for (TControl* Control : Kept) {
        Control->Font.Name = Name;
        Control->Font.Size = Size;
    }
    Window.RealizeFonts();
}

void RunMessageLoop(TForm& MainForm)
{
    MSG Message;
    // GetMessage returns 0 for WM_QUIT and -1 for an error; both end the loop.
    while (!Application().Terminated() && GetMessageA(&Message, nullptr, 0, 0) > 0) {
        // The dialog manager sees each message first, and one that it handled must not be
        // dispatched again. The window is tested because messages can still arrive after the form
        // is destroyed.
        if (IsWindow(MainForm.Handle()) && IsDialogMessageA(MainForm.Handle(), &Message))
            continue;
        TranslateMessage(&Message);
        DispatchMessageA(&Message);
    }
}

namespace {

bool IsUserInput(UINT Message)
{
    // Covers keys and characters, the mouse inside the window and on its frame, and the system
    // commands, such as closing from the system menu.
    return (Message >= WM_KEYFIRST && Message <= WM_KEYLAST) ||
           (Message >= WM_MOUSEFIRST && Message <= WM_MOUSELAST) ||
           (Message >= WM_NCMOUSEMOVE && Message <= WM_NCXBUTTONDBLCLK) || Message == WM_SYSCOMMAND;
}

void HandleWaitingMessages(bool DropInput, HWND Stop = nullptr)
{
    MSG Message;
    while (PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE)) {
        if (Message.message == WM_QUIT) {
            // Taking WM_QUIT from the queue would hide it from the main loop, so it is posted
            // again. The return must follow at once, or this loop would keep fetching it.
            PostQuitMessage(static_cast<int>(Message.wParam));
            return;
        }
        // Dropped messages are already removed from the queue, so they cannot act later. Stop is
        // matched by its exact handle: a click on it passes, a key only while it has the focus.
        if (DropInput && IsUserInput(Message.message) && !(Stop && Message.hwnd == Stop))
            continue;
        TranslateMessage(&Message);
        DispatchMessageA(&Message);
    }
}

}  // namespace

void ProcessMessages()
{
    HandleWaitingMessages(false);
}

void ProcessMessagesDroppingInput(HWND Stop)
{
    HandleWaitingMessages(true, Stop);
}

void PauseDroppingInput(DWORD Ms, HWND Stop)
{
    const DWORD Start = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32. For 0 ms the loop does not run and no messages are handled.
    for (DWORD Passed = 0; Passed < Ms; Passed = GetTickCount() - Start) {
        // Wakes for a new message or when the rest of the time is over: of 200 ms, a message after
        // 60 leaves 140 for the next wait.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, Ms - Passed, QS_ALLINPUT);
        ProcessMessagesDroppingInput(Stop);
    }
}

void TAnsweringPoll::Poll(HWND Stop)
{
    if (!Due())
        return;
    // Set before the messages are handled, so a handler that calls Poll again within 50 ms returns
    // at once instead of nesting.
    FLast = GetTickCount();
    ProcessMessagesDroppingInput(Stop);
}
