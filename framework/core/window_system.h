// The window system, as the framework's core sees it: an abstract interface that a backend
// (framework/backends/qt/ on Qt Widgets, framework/backends/win32/ on the Win32 API) implements,
// and the entry points through which the backend hands the user's actions back to the core.
//
// Handles are made by the core (AfxAllocateHandle) and passed to the backend with each window
// it creates; the backend keeps its own objects by handle. Texts cross this interface as UTF-16.
// All calls happen on the one user-interface thread, except PostToWindow, which any thread may
// call.
//
// This header and the headers it includes compile beside the platform's own <windows.h>, which
// the Win32 backend includes: their types are declared as that header declares them
// (basic_types.h), and none of their names is one that it defines as a macro (CreateWindow,
// SetWindowText, GetWindowText, MessageBox, GetOpenFileName, PostMessage and the like) or as a
// function at namespace scope. The build compiles a file that includes both, so that it stays
// so.
#ifndef FRAMEWORK_CORE_WINDOW_SYSTEM_H
#define FRAMEWORK_CORE_WINDOW_SYSTEM_H

#include "framework/controls/menu_item.h"
#include "framework/core/basic_types.h"
#include "framework/dialogs/common_dialogs.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

struct IconImage;

// Modifier keys, for key events in both directions.
constexpr UINT AFX_KEY_SHIFT = 0x1;
constexpr UINT AFX_KEY_CONTROL = 0x2;
constexpr UINT AFX_KEY_ALT = 0x4;

enum class WindowKind
{
    Dialog,       // a top-level dialog window
    PushButton,   // BS_PUSHBUTTON, BS_DEFPUSHBUTTON
    RadioButton,  // BS_RADIOBUTTON, BS_AUTORADIOBUTTON
    CheckBox,     // BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE
    GroupBox,     // BS_GROUPBOX
    Edit,
    StaticText,
    StaticIcon,  // SS_ICON
    UpDown,
    ProgressBar,  // "msctls_progress32"
    Other,        // a class the framework does not know: an empty, inert window
};

struct FontRequest
{
    // The face the dialog template names (empty: the window system's default face). A backend
    // whose platform lacks the face maps it to an installed family of its own.
    std::u16string strFace;
    int nPixelHeight = 0;  // character height in pixels, internal leading excluded
    int nWeight = 400;
    bool bItalic = false;
};

struct WindowCreateInfo
{
    HWND hWnd = nullptr;  // the handle the core chose
    WindowKind kind = WindowKind::Other;
    HWND hParent = nullptr;  // children: the dialog
    HWND hOwner = nullptr;   // top-level windows: the owner, or nullptr
    uint32_t dwStyle = 0;
    uint32_t dwExStyle = 0;
    int nID = 0;
    PixelRect rc{0, 0, 0, 0};  // children: in the parent's client area; top-level: the client
                               // area in screen coordinates
    std::u16string strText;    // the text, with '&' marking a mnemonic unless SS_NOPREFIX
    HICON hIcon = nullptr;     // StaticIcon: the icon it shows
    FontRequest font;
};

class IWindowSystem
{
public:
    virtual ~IWindowSystem() = default;

    // Starts the window system. Returns false with a short reason ("no display is available
    // (DISPLAY is not set)") when it cannot; it may then be tried again.
    virtual bool Start(int argc, char** argv, std::string& rstrError) = 0;

    // Windows. Every window is created hidden; the core shows it.
    virtual void MakeWindow(const WindowCreateInfo& info) = 0;
    virtual void DestroyWindow(HWND hWnd) = 0;
    virtual void SetText(HWND hWnd, const std::u16string& str) = 0;
    virtual std::u16string GetText(HWND hWnd) const = 0;
    virtual void SetCheck(HWND hWnd, bool bChecked) = 0;
    virtual bool GetCheck(HWND hWnd) const = 0;
    virtual void EnableWindow(HWND hWnd, bool bEnable) = 0;
    virtual bool IsWindowEnabled(HWND hWnd) const = 0;
    // SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMINIMIZED, SW_MAXIMIZE, SW_RESTORE.
    virtual void ShowWindow(HWND hWnd, int nCmdShow) = 0;
    // Top-level windows: shown on the screen. Controls: their own state (shown unless hidden),
    // whatever their dialog's, as the dialog manager needs it while a dialog is still hidden.
    virtual bool IsWindowVisible(HWND hWnd) const = 0;
    virtual bool IsIconic(HWND hWnd) const = 0;
    virtual bool IsZoomed(HWND hWnd) const = 0;
    // Top-level windows: brings the window to the front and gives it the input.
    virtual void ActivateWindow(HWND hWnd) = 0;
    virtual void SetFocus(HWND hWnd) = 0;
    // The focused window among the framework's, or nullptr.
    virtual HWND GetFocus() const = 0;
    // From now on the dialog hDlg shows which of its controls has the keyboard focus (the focus
    // frame of buttons), as the platform shows it once the keyboard has been used in a dialog.
    // Until then a dialog hides it. The core calls this at most once per dialog. (Win32:
    // WM_CHANGEUISTATE with UIS_CLEAR and UISF_HIDEFOCUS.)
    virtual void ShowFocusCues(HWND hDlg) = 0;
    // Gives the push button hButton the look of the dialog's default button (bDefault) or of
    // an ordinary one; the core keeps exactly one push button of a dialog looking default.
    // Nothing else about the button changes. (Win32: BM_SETSTYLE with BS_DEFPUSHBUTTON or
    // BS_PUSHBUTTON and a redraw.)
    virtual void SetDefaultButtonLook(HWND hButton, bool bDefault) = 0;
    // Edit boxes: selects the whole text.
    virtual void SelectAllText(HWND hWnd) = 0;
    // Children: in the parent's client area. Top-level: the client area in screen coordinates.
    virtual void SetWindowRect(HWND hWnd, const PixelRect& rc) = 0;
    virtual PixelRect GetWindowRect(HWND hWnd) const = 0;
    // The work area of the screen that holds hNear (the primary screen for nullptr).
    virtual PixelRect GetWorkArea(HWND hNear) const = 0;
    virtual void SetIcon(HWND hWnd, HICON hIcon, bool bBig) = 0;
    // Progress bars: shows nPos of the range nLower..nUpper (nLower <= nPos <= nUpper, nLower <
    // nUpper), filled from the left in proportion. The core keeps the range and position and
    // calls this after each change. (Win32: PBM_SETRANGE32, then PBM_SETPOS.)
    virtual void SetProgress(HWND hWnd, int nLower, int nUpper, int nPos) = 0;
    // The system menu's Move: starts moving top-level window hWnd as the platform's own Move
    // does, where the platform allows it, and returns at once or once the move has ended. The
    // arrow keys move the window (8 pixels a press, with Ctrl 1), so does the mouse; Enter or a
    // click ends the move there, Esc puts the window back where it was. Meanwhile no key reaches
    // the dialog manager. (Win32: the system's own SC_MOVE, in DefWindowProc.)
    virtual void BeginMove(HWND hWnd) = 0;
    // Edit boxes: opens the edit box's own context menu, as the platform's edit control has it
    // (Undo, Cut, Copy, Paste, Delete, Select All, each enabled only where it applies: a
    // read-only box's Undo, Cut, Paste and Delete are greyed), at pt (screen coordinates), or
    // at the middle of the box when pptAt is nullptr (the keyboard opened it); carries out the
    // chosen command on the box and returns once the menu has closed. (Win32: the edit
    // control's own WM_CONTEXTMENU.)
    virtual void TrackEditMenu(HWND hEdit, const PixelPoint* pptAt) = 0;
    // The window system's own default processing of a message that the core does not process
    // itself (a window-menu command it does not know, a paint that nothing painted); 0 where
    // the window system has none.
    virtual LRESULT DefaultProcessing(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Fonts: the dialog manager's base units of a font, from the width of the 52 letters
    // "A".."Z", "a".."z" and the font's height.
    virtual void MeasureFont(const FontRequest& font, int& rnAlphabetWidth,
                             int& rnHeight) const = 0;

    // Painting: the device context of the window's paint in progress (or of a paint of its
    // client area started now when none is in progress), and its end.
    virtual HDC BeginPaint(HWND hWnd) = 0;
    virtual void EndPaint(HWND hWnd, HDC hDC) = 0;
    virtual void EraseBackground(HDC hDC) = 0;
    virtual bool DrawIcon(HDC hDC, int x, int y, HICON hIcon) = 0;

    // The one operation that any thread may call, at any time after Start: queues the message
    // for the window and returns at once. The interface thread's event loop (a modal loop
    // included) later delivers it to the window's procedure through AfxCallWindowProc, guarded
    // as a user action, in the order the messages were posted; a message for a window that is
    // gone by then is dropped. A thread that works apart from the interface wakes it this way.
    // (Win32: PostMessage.)
    virtual void PostToWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Runs a nested event loop until EndModalLoop(hWnd) is called.
    virtual void RunModalLoop(HWND hWnd) = 0;
    virtual void EndModalLoop(HWND hWnd) = 0;
    // Runs the application's event loop until QuitMessageLoop; returns its exit code.
    virtual int RunMessageLoop() = 0;
    virtual void QuitMessageLoop(int nExitCode) = 0;

    // The system menu of top-level window hWnd as the core holds it: the standard items in
    // their order, then those the program appended, each with its state; empty when the
    // program reverted it to the standard menu. Called whenever it changes. A window system
    // whose windows carry a system menu of their own (opened from the caption) makes that menu
    // show these items.
    virtual void SetSystemMenu(HWND hWnd, const std::vector<MenuItem>& vecItems) = 0;
    // Opens the system menu of hWnd (the items of the last SetSystemMenu) at pt (screen) and
    // returns the id of the chosen item, or 0 when none was chosen. onOpen, when given, is
    // called once the menu is open and taking input; when the keys it pressed into the menu
    // have been taken and the menu is still open, the menu is closed.
    virtual UINT TrackSystemMenu(HWND hWnd, PixelPoint pt, const std::function<void()>& onOpen) = 0;
    virtual PixelPoint GetCursorPos() const = 0;

    // Sends a key press and release to hWnd as the user's (nullptr: the open popup menu).
    virtual void SendKey(HWND hWnd, UINT nVirtKey, UINT nModifiers) = 0;
    // Sends a typed character to hWnd as the user's.
    virtual void SendChar(HWND hWnd, char16_t ch) = 0;

    // The window system's own common dialogs.
    virtual ICommonDialogs& GetCommonDialogs() = 0;
};

// The backend that AfxWinInit starts. A backend library registers its factory at static
// initialisation; the last registration wins.
void AfxRegisterWindowSystem(IWindowSystem* (*pfnCreate)());
// Creates the registered window system (once) and starts it; AfxWinInit calls this. Returns
// true at once when it has started before; false with the reason when none is registered or it
// cannot start, and it may then be tried again.
bool AfxStartWindowSystem(int argc, char** argv, std::string& rstrError);
// A reason for Start's rstrError in the user's language: the framework's string nID
// (framework_string_ids.h) with "%1" replaced by strArgument, or pszEnglish where the program
// has no resources (AfxFormatFrameworkString).
std::string AfxFrameworkText(UINT nID, const char* pszEnglish, const std::string& strArgument);
// The started window system, or nullptr before AfxWinInit succeeded. The core's wrappers skip
// their calls while there is none, so the core can be driven before start without crashing.
IWindowSystem* AfxGetWindowSystem();

// --- Entry points for the backend (window_system.cpp) ---------------------------------------

// Delivers a message to the window's object (message map, then default processing).
LRESULT AfxCallWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The user clicked a button: an auto radio button or check box changes its state first, then
// the parent gets WM_COMMAND with BN_CLICKED.
void AfxNotifyButtonClicked(HWND hButton);
// The user clicked an up-down control's arrow: nDelta +1 for up, -1 for down.
void AfxNotifyUpDownStep(HWND hUpDown, int nDelta);
// A key went down in a dialog (hFocus is the control with the focus, or the dialog). Returns
// true when the dialog manager used the key; the backend then does nothing more with it.
bool AfxHandleDialogKey(HWND hDlg, HWND hFocus, UINT nVirtKey, UINT nModifiers);
// A control of a dialog received the keyboard focus, by the user's click or otherwise: the
// dialog's default-button look follows it (see AfxUpdateDefaultButtonLook). Calling it for a
// focus change the core made itself does no harm.
void AfxNotifyFocusChanged(HWND hFocus);
// A typed character in an edit box. Returns false when the control refuses it (ES_NUMBER and
// not a digit); the backend then drops it.
bool AfxFilterEditChar(HWND hEdit, char16_t ch);
// Runs one user action on the window system's behalf (a click, a key, a close, a paint). An
// exception that leaves the program's handlers is reported in a message box owned by the main
// window (exhausted memory with the framework's own message, another error with its text) and
// ends that action only; the event loop goes on.
// Exceptions of other types (not derived from std::exception) pass on.
void AfxGuardUserAction(const std::function<void()>& fnAction);
// Reports an exception as AfxGuardUserAction does; false (nothing shown) for one of a type not
// derived from std::exception.
bool AfxReportException(std::exception_ptr pException);

#endif  // FRAMEWORK_CORE_WINDOW_SYSTEM_H
