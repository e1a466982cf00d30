// A small window layer over plain Win32 controls, just what the wizard uses:
// a form that owns its controls, labels, buttons, check boxes, edit boxes, a
// read-only memo, a progress bar, a stretched image, a panel and a page
// container. Positions are designed at 96 pixels per inch and scaled to the
// screen's when a control is created; code that moves a control later passes
// pixels. Keyboard handling (Tab, mnemonics, Enter and Escape) is the
// system's dialog manager, driven by the form's message loop.
#pragma once

#include "config/JpegImage.h"
#include "desktop/WinHandles.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

struct TFontStyle {
    std::string Name = "MS Sans Serif";
    int Size = 8;  // points
    bool Bold = false;
};

// A designed rectangle: left, top, width and height at 96 pixels per inch.
struct TDesignRect {
    int Left, Top, Width, Height;
};

// Designed length in pixels of this screen.
int ScaleDesigned(int Value);

class TForm;
class TWinControl;
class TControl;

// Told of the clicks on each control whose OnClick it is.
class TClickListener {
public:
    virtual void Click(TControl& Sender) = 0;

protected:
    ~TClickListener() = default;
};

class TControl {
public:
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return FHandle; }
    TWinControl* Parent() const { return FParent; }
    // Moves the control onto another container; its position stays.
    void SetParent(TWinControl& Parent);

    std::string Text() const;
    void SetText(const std::string& Text);
    // The control's own visibility, whatever its parent's.
    bool Visible() const;
    void SetVisible(bool Visible);
    bool Enabled() const;
    void SetEnabled(bool Enabled);
    // Pixels within the parent.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetTop(int Top);
    void SetBounds(int Left, int Top, int Width, int Height);
    // Visible and enabled, with every container up to the form.
    bool CanFocus() const;
    void SetFocus();

    // Font: a control either follows its parent's or has its own.
    bool ParentFont = true;
    TFontStyle Font;
    int Tag = 0;
    TClickListener* OnClick = nullptr;

    // A click or notification reported by the system (WM_COMMAND).
    virtual void Command(WORD Code);

protected:
    friend class TForm;
    TControl() = default;
    void Attach(HWND Handle, TWinControl* Parent);
    HWND FHandle = nullptr;
    TWinControl* FParent = nullptr;
};

// A control that holds others: the form, a page, the page container, the panel.
class TWinControl : public TControl {
public:
    ~TWinControl() override;
    virtual LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam);

protected:
    friend class TForm;
    TWinControl() = default;
    static LRESULT CALLBACK StaticWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    void CreateContainer(TWinControl* Parent, const TDesignRect& Bounds, DWORD Style, DWORD ExStyle);
};

class TCheckBox : public TControl {
public:
    bool Checked() const;
    // A change of state raises OnClick, as a click would.
    void SetChecked(bool Checked);

private:
    friend class TForm;
    TCheckBox() = default;
};

class TProgressBar : public TControl {
public:
    // Sets the position and repaints the bar now, without its animation.
    void SetPosition(int Percent);

private:
    friend class TForm;
    TProgressBar() = default;
};

// Shows a picture stretched to its size.
class TImage : public TWinControl {
public:
    void SetPicture(TBitmapImage Picture);
    // The format of such a bitmap for the DIB functions: 24 bits, top row first.
    static BITMAPINFO DibFormat(int Width, int Height);
    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    friend class TForm;
    TImage() = default;
    TBitmapImage FPicture;
};

// A plain container with a single border, painted in the current visual
// style when one is active.
class TPanel : public TWinControl {
public:
    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    friend class TForm;
    TPanel() = default;
};

// Shows exactly one of its pages; pages have no tabs.
class TNotebook : public TWinControl {
public:
    TWinControl& Page(int Index) const { return *FPages.at(Index); }
    int PageCount() const { return static_cast<int>(FPages.size()); }
    int PageIndex() const { return FPageIndex; }
    void SetPageIndex(int Index);

private:
    friend class TForm;
    TNotebook() = default;
    std::vector<TWinControl*> FPages;
    int FPageIndex = -1;
};

enum class TLabelKind { Plain, Wrapping, Bold };

// A top-level window with a fixed border that owns every control on it, in
// the order they were created (the ownership order).
class TForm : public TWinControl {
public:
    TForm() = default;
    ~TForm() override;

    // Creates the window, hidden, centred on the screen, with a client area
    // of the designed size, a system menu and a minimize box.
    void CreateForm(const std::string& Caption, int ClientWidth, int ClientHeight);
    void Show();
    // Asks CloseQuery; when it grants, the window is destroyed. Destroying
    // the main window ends the message loop.
    void Close();
    virtual bool CloseQuery() { return true; }
    bool MainWindow = false;

    // Enter (when no push button has the focus) and Escape click these when
    // they are visible and enabled.
    TControl* EnterButton = nullptr;
    TControl* EscapeButton = nullptr;

    // Texts are plain C strings: the wizard designs its controls with
    // literals, and a std::string made at each call would cost its code there.
    TControl& AddLabel(TWinControl& Parent, const TDesignRect& Bounds, const char* Text, TLabelKind Kind);
    TControl& AddButton(TWinControl& Parent, const TDesignRect& Bounds, const char* Caption);
    TCheckBox& AddCheckBox(TWinControl& Parent, const TDesignRect& Bounds, const char* Caption);
    // Gives Control a font of its own: its parent's, in bold.
    void MakeBold(TControl& Control);
    TControl& AddEdit(TWinControl& Parent, const TDesignRect& Bounds);
    // Multi-line, read-only, word-wrapping, with a vertical scroll bar and
    // the button-face background. Enter, Escape and Tab go to the form.
    TControl& AddMemo(TWinControl& Parent, const TDesignRect& Bounds);
    TProgressBar& AddProgressBar(TWinControl& Parent, const TDesignRect& Bounds);
    TPanel& AddPanel(TWinControl& Parent, const TDesignRect& Bounds);
    TImage& AddImage(TWinControl& Parent, const TDesignRect& Bounds);
    TNotebook& AddNotebook(TWinControl& Parent, const TDesignRect& Bounds, int PageCount);

    // The components, in ownership order.
    const std::vector<std::unique_ptr<TControl>>& Components() const { return FComponents; }
    // Gives every control its font: its own, or its parent's.
    void RealizeFonts();

    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    friend class TControl;
    template <class T>
    T& Own(std::unique_ptr<T> Control);
    HWND CreateChild(TWinControl& Parent, const char* Class, const char* Text, DWORD Style,
                     DWORD ExStyle, const TDesignRect& Bounds);
    const TFontStyle& EffectiveFont(const TControl& Control) const;
    HFONT FontHandle(const TFontStyle& Style);

    // Fonts outlive the windows that use them: the form's destructor
    // destroys its window before the members go. A form uses a few: the
    // font of each FontKey is found by a linear search.
    std::vector<std::string> FFontKeys;
    std::vector<std::unique_ptr<TFont>> FFonts;
    std::vector<std::unique_ptr<TControl>> FComponents;
    HWND FSavedFocus = nullptr;
    int FNextId = 100;
};

// Replaces the window's designed font by the UI font: the window's, which
// the controls that follow their parent take over, and the face and size of
// each control whose own font was the window's face and size (bold stays).
void ApplyUIFont(TForm& Window);
// The same with another font in place of the UI font.
void ApplyFontFace(TForm& Window, const std::string& Name, int Size);

// Runs the message loop of the main window until it is destroyed or the
// application is told to terminate.
void RunMessageLoop(TForm& MainForm);
// Handles the window messages that are waiting, once.
void ProcessMessages();
// For a window busy with work: handles the waiting messages (painting,
// timers, what other programs send) and drops the user's keys, clicks and
// system commands, which must not act on it now or later, but those meant
// for Stop (a control that stops the work; null: none).
void ProcessMessagesDroppingInput(HWND Stop = nullptr);
// Waits Ms milliseconds, handling messages as ProcessMessagesDroppingInput.
void PauseDroppingInput(DWORD Ms, HWND Stop = nullptr);
// Called as often as the work allows, handles messages as
// ProcessMessagesDroppingInput at most every 50 ms, which keeps the window
// answering at a cost too small to measure.
class TAnsweringPoll {
public:
    // Whether Poll would handle messages now.
    bool Due() const { return GetTickCount() - FLast >= 50; }
    void Poll(HWND Stop = nullptr);

private:
    DWORD FLast = GetTickCount();
};
