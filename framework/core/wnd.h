// CWnd: a C++ object attached to a window of the window system.
//
// A window exists from its creation until it is destroyed; the object may live longer (its
// m_hWnd is then nullptr) or shorter (a window without an object of its own gets a temporary
// wrapper from FromHandle, owned by the framework and deleted with the window).
#ifndef FRAMEWORK_CORE_WND_H
#define FRAMEWORK_CORE_WND_H

#include "framework/core/cmd_target.h"
#include "framework/core/cstring.h"
#include "framework/core/win_types.h"

class CDataExchange;
class CMenu;

class CWnd : public CCmdTarget
{
public:
    CWnd() = default;
    // Destroys the window if it still exists.
    ~CWnd() override;

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object attached to hWnd, or a temporary wrapper when none is; nullptr when hWnd names
    // no window.
    static CWnd* FromHandle(HWND hWnd);
    // The owner of a modal window (a dialog, the Open dialog) opened for pParentWnd: the dialog
    // that pParentWnd is or belongs to. Without a parent (or one whose window is gone), the
    // application's main window when it exists and is a dialog; else nullptr.
    static HWND GetModalOwner(CWnd* pParentWnd);

    // Attaches this object to an existing window that has no object of its own yet. Returns
    // FALSE when the window does not exist, this object already has a window, or another
    // object is attached. A temporary wrapper that stood for the window is discarded.
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Attaches this object to control nID of pParent (as Attach).
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    BOOL DestroyWindow();

    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    // Top-level windows: the window that owns this one (nullptr when none).
    CWnd* GetOwner() const;

    // Sends WM_SETICON; returns the icon that was set before.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    // The client area in its own coordinates: left and top are 0.
    void GetClientRect(LPRECT lpRect) const;
    // The window's rectangle in screen coordinates.
    void GetWindowRect(LPRECT lpRect) const;
    // Centres a top-level window over its owner (or pAlternateOwner), kept inside the work area;
    // without an owner, on the work area.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    DWORD GetStyle() const;
    DWORD GetExStyle() const;

    // Calls the default processing of the message being handled, with its own parameters.
    // Returns 0 outside a message.
    LRESULT Default();
    // Delivers a message to this window now (its message map, then the default processing).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The window's own copy of its system menu (bRevert FALSE), made on first use with the
    // standard items; nullptr when the window has no system menu (no WS_SYSMENU). bRevert TRUE
    // throws the copy away and returns nullptr. The menu object belongs to the window.
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // A modal message box owned by this window (disabled while the box is open). The caption
    // defaults to the application's name; nType is used as given.
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Runs DoDataExchange in one direction. Returns FALSE when a save exchange failed (its
    // message has been shown and the focus is on the control at fault).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Default processing of WM_SYSCOMMAND.
    void OnSysCommand(UINT nID, LPARAM lParam);
    // Default processing of WM_PAINT.
    void OnPaint();

    void GetWindowText(CString& rString) const;
    void SetWindowText(LPCTSTR lpszString);
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;

    // Returns TRUE when the window was disabled before the call.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL ShowWindow(int nCmdShow);

    // Gives the keyboard focus to this window; returns the window that had it.
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Buttons: the check state of control nID.
    void CheckDlgButton(int nID, UINT nCheck);
    UINT IsDlgButtonChecked(int nID) const;

    // The window procedure: the message map first, then DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: routes the command through OnCmdMsg; TRUE when something took it.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // The window system's default processing.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after the window has been destroyed and detached from this object.
    virtual void PostNcDestroy() {}
};

// Posts a message to the window hWnd and returns at once; the window's procedure gets it later,
// on the interface thread, from the event loop that runs then (a modal loop included), in the
// order of posting, and not at all when the window is gone by then. The one call of the
// framework that is safe from any thread: a thread that works apart from the interface wakes
// it this way. Returns FALSE, posting nothing, before the window system has started.
BOOL AfxPostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

#endif  // FRAMEWORK_CORE_WND_H
