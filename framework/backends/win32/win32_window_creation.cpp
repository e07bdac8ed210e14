// The Win32 window system's windows come and go: each kind of window as its native window,
// created hidden where the core's layout puts it, with the native behaviours that the core has
// itself switched off; and their destruction.
#include "framework/backends/win32/win32_window_system.h"

#include "framework/backends/win32/win32_text.h"

#include <commctrl.h>

namespace {

LRESULT CALLBACK ControlWindowProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* pSystem = dynamic_cast<CWin32WindowSystem*>(AfxGetWindowSystem());
    if (pSystem == nullptr)
    {
        return DefWindowProcW(hNative, message, wParam, lParam);
    }
    return pSystem->ControlProc(hNative, message, wParam, lParam);
}

// The native class and styles of a control. The low word of a style is the class's own.
struct NativeControl
{
    const wchar_t* pszClass;
    DWORD dwStyle;
};

NativeControl NativeControlOf(const WindowCreateInfo& info)
{
    // Shown and enabled by the core once created, as the template says.
    DWORD dwStyle = info.dwStyle & ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED);
    const DWORD dwType = dwStyle & BS_TYPEMASK;
    switch (info.kind)
    {
    case WindowKind::PushButton:
    case WindowKind::GroupBox:
        return {WC_BUTTONW, dwStyle};
    case WindowKind::RadioButton:
        // The framework checks an auto radio button and unchecks its group itself.
        if (dwType == BS_AUTORADIOBUTTON)
        {
            dwStyle = (dwStyle & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_RADIOBUTTON;
        }
        return {WC_BUTTONW, dwStyle};
    case WindowKind::CheckBox:
        // Likewise an auto check box.
        if (dwType == BS_AUTOCHECKBOX)
        {
            dwStyle = (dwStyle & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_CHECKBOX;
        }
        else if (dwType == BS_AUTO3STATE)
        {
            dwStyle = (dwStyle & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_3STATE;
        }
        return {WC_BUTTONW, dwStyle};
    case WindowKind::Edit:
        // The framework refuses what is not a digit itself (AfxFilterEditChar), without the
        // system's balloon.
        return {WC_EDITW, dwStyle & ~static_cast<DWORD>(ES_NUMBER)};
    case WindowKind::StaticText:
    case WindowKind::StaticIcon:
        return {WC_STATICW, dwStyle};
    case WindowKind::ProgressBar:
        return {PROGRESS_CLASSW, dwStyle};
    case WindowKind::UpDown:
        // The framework binds the buddy, places the control at its edge, writes the position
        // into it and steps it with the arrow keys; the native control keeps only its arrows.
        return {UPDOWN_CLASSW,
                dwStyle & ~static_cast<DWORD>(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS |
                                              UDS_ALIGNRIGHT | UDS_ALIGNLEFT | UDS_WRAP)};
    default:
        // A class the framework does not know: an empty, inert window.
        return {WC_STATICW, WS_CHILD};
    }
}

// The window rectangle of a top-level window whose client area is rcClient.
RECT FrameOf(const PixelRect& rcClient, DWORD dwStyle, DWORD dwExStyle)
{
    RECT rc{rcClient.left, rcClient.top, rcClient.right, rcClient.bottom};
    AdjustWindowRectEx(&rc, dwStyle, FALSE, dwExStyle);
    return rc;
}

}  // namespace

void CWin32WindowSystem::MakeWindow(const WindowCreateInfo& info)
{
    HINSTANCE hInstance = GetModuleHandleW(nullptr);
    HWND hNative = nullptr;
    WindowData data;
    data.kind = info.kind;
    if (info.kind == WindowKind::Dialog)
    {
        // The dialog styles of the template's low word mean nothing to the window class; a
        // modal frame is the extended style that the system's dialogs make of it.
        DWORD dwStyle = info.dwStyle & 0xFFFF0000u & ~static_cast<DWORD>(WS_VISIBLE);
        DWORD dwExStyle = info.dwExStyle;
        if (info.dwStyle & DS_MODALFRAME)
        {
            dwExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        }
        const RECT rc = FrameOf(info.rc, dwStyle, dwExStyle);
        hNative = CreateWindowExW(
            dwExStyle, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(m_atomDialogClass)),
            AfxWide(info.strText), dwStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
            NativeOf(info.hOwner), nullptr, hInstance, nullptr);
    }
    else
    {
        HWND hParent = NativeOf(info.hParent);
        if (hParent == nullptr)
        {
            return;
        }
        const NativeControl control = NativeControlOf(info);
        hNative = CreateWindowExW(
            info.dwExStyle, control.pszClass, AfxWide(info.strText), control.dwStyle, info.rc.left,
            info.rc.top, info.rc.right - info.rc.left, info.rc.bottom - info.rc.top, hParent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(info.nID)), hInstance, nullptr);
        data.hParent = info.hParent;
    }
    if (hNative == nullptr)
    {
        return;
    }
    data.hNative = hNative;
    m_mapWindows[info.hWnd] = data;
    m_mapCores[hNative] = info.hWnd;

    SendMessageW(hNative, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(info.font)), FALSE);
    switch (info.kind)
    {
    case WindowKind::StaticIcon:
        if (HICON hIcon = NativeIconOf(info.hIcon))
        {
            SendMessageW(hNative, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0);
        }
        break;
    case WindowKind::UpDown:
    {
        // A range around a position that never moves: each arrow proposes +1 or -1 (the
        // default range runs backwards), and the proposal is refused after the framework
        // stepped (UDN_DELTAPOS). One step per arrow press, however long it is held.
        SendMessageW(hNative, UDM_SETRANGE32, static_cast<WPARAM>(-100), 100);
        SendMessageW(hNative, UDM_SETPOS32, 0, 0);
        UDACCEL accel{0, 1};
        SendMessageW(hNative, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
        // The control takes a width of its own when it is created; the framework's layout has
        // placed it.
        MoveWindow(hNative, info.rc.left, info.rc.top, info.rc.right - info.rc.left,
                   info.rc.bottom - info.rc.top, FALSE);
        break;
    }
    default:
        break;
    }
    if (info.hParent != nullptr)
    {
        // Template order is Z order from the top: each new control goes below the earlier ones.
        SetWindowPos(hNative, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        // The control hides its focus frame while its dialog does.
        HWND hDialog = NativeOf(info.hParent);
        if (SendMessageW(hDialog, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)
        {
            SendMessageW(hNative, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
        }
        m_mapControlProcs[hNative] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            hNative, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlWindowProc)));
    }
    else
    {
        // A dialog hides which control has the focus until the keyboard is used in it
        // (ShowFocusCues). The state of a top-level window is set by the WM_UPDATEUISTATE that
        // WM_CHANGEUISTATE comes to; sent directly, no system setting of cues overrides it.
        SendMessageW(hNative, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    }
}

void CWin32WindowSystem::DestroyWindow(HWND hWnd)
{
    auto it = m_mapWindows.find(hWnd);
    if (it == m_mapWindows.end())
    {
        return;
    }
    const HWND hNative = it->second.hNative;
    const bool bTopLevel = it->second.hParent == nullptr;
    EndModalLoop(hWnd);
    if (bTopLevel && ::IsWindowVisible(hNative))
    {
        HideTopLevel(hNative);
    }
    // Unknown to the backend from here on, so that the messages of its destruction reach the
    // system's default processing only.
    m_mapWindows.erase(it);
    m_mapCores.erase(hNative);
    ::DestroyWindow(hNative);
}

LRESULT CWin32WindowSystem::ControlProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = m_mapControlProcs.find(hNative);
    if (it == m_mapControlProcs.end())
    {
        return DefWindowProcW(hNative, message, wParam, lParam);
    }
    const WNDPROC pfnOwn = it->second;
    switch (message)
    {
    case WM_SETFOCUS:
    {
        // A focus the user gave with the mouse, or the system gave back: the framework's
        // default-button look follows it.
        const LRESULT lResult = CallWindowProcW(pfnOwn, hNative, message, wParam, lParam);
        if (HWND hWnd = CoreOf(hNative))
        {
            AfxGuardUserAction([hWnd]() { AfxNotifyFocusChanged(hWnd); });
        }
        return lResult;
    }
    case WM_CONTEXTMENU:
        // The Menu key and Shift+F10 are the dialog manager's, which opens an edit box's own
        // menu itself (TrackEditMenu) and the system menu from every other control: the
        // context menu that the system's default processing makes of the key when it is
        // released opens nothing more. A right click opens the control's own menu.
        if (lParam == -1)
        {
            return 0;
        }
        break;
    case WM_NCDESTROY:
    {
        const LRESULT lResult = CallWindowProcW(pfnOwn, hNative, message, wParam, lParam);
        m_mapControlProcs.erase(hNative);
        return lResult;
    }
    default:
        break;
    }
    return CallWindowProcW(pfnOwn, hNative, message, wParam, lParam);
}

void CWin32WindowSystem::TrackEditMenu(HWND hEdit, const PixelPoint* pptAt)
{
    // The edit control's own menu, which its procedure opens for a context-menu request (one
    // at no position, the keyboard's, at the box's middle) and whose commands it carries out.
    HWND hNative = NativeOf(hEdit);
    auto it = m_mapControlProcs.find(hNative);
    if (hNative == nullptr || it == m_mapControlProcs.end())
    {
        return;
    }
    const LPARAM lPosition =
        pptAt != nullptr ? MAKELPARAM(static_cast<WORD>(pptAt->x), static_cast<WORD>(pptAt->y))
                         : static_cast<LPARAM>(-1);
    CallWindowProcW(it->second, hNative, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hNative),
                    lPosition);
}

void CWin32WindowSystem::HideTopLevel(HWND hNative)
{
    HWND hOwner = GetWindow(hNative, GW_OWNER);
    const bool bLendOwner =
        hOwner != nullptr && GetActiveWindow() == hNative && !::IsWindowEnabled(hOwner);
    if (bLendOwner)
    {
        ::EnableWindow(hOwner, TRUE);
    }
    ::ShowWindow(hNative, SW_HIDE);
    if (bLendOwner)
    {
        ::EnableWindow(hOwner, FALSE);
    }
}
