// The state of the Win32 window system's windows: texts, check states, enabled and shown states,
// activation and focus, geometry, icons, and moving a window.
#include "framework/backends/win32/win32_window_system.h"

#include "framework/backends/win32/win32_text.h"

#include <commctrl.h>

#include <vector>

void CWin32WindowSystem::SetText(HWND hWnd, const std::u16string& str)
{
    if (HWND hNative = NativeOf(hWnd))
    {
        // The pointer carries no length, so the text ends at the first null character in str, even
        // when the string goes on after it.
        SetWindowTextW(hNative, AfxWide(str));
    }
}

std::u16string CWin32WindowSystem::GetText(HWND hWnd) const
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr)
    {
        return {};
    }
    // The length may come out larger than the text that is then copied, so it only sizes the
    // buffer, with one more unit for the terminator.
    const int nLength = GetWindowTextLengthW(hNative);
    std::vector<wchar_t> buffer(static_cast<size_t>(nLength) + 1);
    const int nCopied = GetWindowTextW(hNative, buffer.data(), nLength + 1);
    // The copied count leaves out the terminator: "OK" needs a buffer of 3 and yields 2. A failed
    // or empty read yields 0 and so an empty string.
    return AfxFromWide(buffer.data(), static_cast<size_t>(nCopied > 0 ? nCopied : 0));
}

void CWin32WindowSystem::SetCheck(HWND hWnd, bool bChecked)
{
    if (HWND hNative = NativeOf(hWnd))
    {
        // BM_SETCHECK sends the parent no click notification, so setting a state here does not
        // come back as a user's action.
        SendMessageW(hNative, BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

bool CWin32WindowSystem::GetCheck(HWND hWnd) const
{
    HWND hNative = NativeOf(hWnd);
    // The third state of a three-state box (BST_INDETERMINATE) reads as not checked.
    return hNative != nullptr && SendMessageW(hNative, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CWin32WindowSystem::EnableWindow(HWND hWnd, bool bEnable)
{
    if (HWND hNative = NativeOf(hWnd))
    {
        ::EnableWindow(hNative, bEnable ? TRUE : FALSE);
    }
}

bool CWin32WindowSystem::IsWindowEnabled(HWND hWnd) const
{
    HWND hNative = NativeOf(hWnd);
    return hNative != nullptr && ::IsWindowEnabled(hNative);
}

void CWin32WindowSystem::ShowWindow(HWND hWnd, int nCmdShow)
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr)
    {
        return;
    }
    if (nCmdShow == SW_HIDE && IsTopLevel(hWnd))
    {
        // Hiding an active window whose owner is disabled must enable the owner for that moment,
        // or the system would activate some other window instead; HideTopLevel does this.
        HideTopLevel(hNative);
    }
    else
    {
        ::ShowWindow(hNative, nCmdShow);
    }
}

bool CWin32WindowSystem::IsWindowVisible(HWND hWnd) const
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr)
    {
        return false;
    }
    // A control counts as visible by its own state, even while its dialog is still hidden.
    if (!IsTopLevel(hWnd))
    {
        // The style bit belongs to the control alone, whereas ::IsWindowVisible would also require
        // every parent to be visible.
        return (GetWindowLongW(hNative, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    return ::IsWindowVisible(hNative) != FALSE;
}

bool CWin32WindowSystem::IsIconic(HWND hWnd) const
{
    HWND hNative = NativeOf(hWnd);
    return hNative != nullptr && IsTopLevel(hWnd) && ::IsIconic(hNative);
}

bool CWin32WindowSystem::IsZoomed(HWND hWnd) const
{
    HWND hNative = NativeOf(hWnd);
    return hNative != nullptr && IsTopLevel(hWnd) && ::IsZoomed(hNative);
}

void CWin32WindowSystem::ActivateWindow(HWND hWnd)
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr || !IsTopLevel(hWnd))
    {
        return;
    }
    // The system may refuse the foreground to a process that does not have it; the window is then
    // at least made the active one of its thread.
    SetForegroundWindow(hNative);
    if (GetActiveWindow() != hNative)
    {
        SetActiveWindow(hNative);
    }
    // As the system's dialogs do: the control that had the focus when the window last lost it
    // (to a modal window it owned, say) has it again.
    const HWND hFocus = ::GetFocus();
    // hLastFocus is a native handle, used below without NativeOf. The operator[] would add an
    // entry for an unknown window, so this must stay after the early return.
    const HWND hLast = m_mapWindows[hWnd].hLastFocus;
    // A focus already on the window or inside it is left alone. The remembered control may have
    // been destroyed since, hence IsWindow, and IsChild makes sure that the handle still belongs
    // to this window.
    if ((hFocus == nullptr || (hFocus != hNative && !IsChild(hNative, hFocus))) &&
        hLast != nullptr && IsWindow(hLast) && IsChild(hNative, hLast))
    {
        ::SetFocus(hLast);
    }
}

void CWin32WindowSystem::SetFocus(HWND hWnd)
{
    if (HWND hNative = NativeOf(hWnd))
    {
        ::SetFocus(hNative);
    }
}

HWND CWin32WindowSystem::GetFocus() const { return CoreOf(::GetFocus()); }

void CWin32WindowSystem::ShowFocusCues(HWND hDlg)
{
    // The dialog passes the change on to its controls.
    if (HWND hNative = NativeOf(hDlg))
    {
        SendMessageW(hNative, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    }
}

void CWin32WindowSystem::SetDefaultButtonLook(HWND hButton, bool bDefault)
{
    if (HWND hNative = NativeOf(hButton))
    {
        // The message replaces the button's type, so it suits push buttons only; TRUE redraws the
        // button at once.
        SendMessageW(hNative, BM_SETSTYLE, bDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void CWin32WindowSystem::SetProgress(HWND hWnd, int nLower, int nUpper, int nPos)
{
    if (HWND hNative = NativeOf(hWnd))
    {
        // The range goes first because the control clamps a position to the range in force: with 0
        // to 100 still set, a position of 150 meant for 0 to 200 would end at 100.
        SendMessageW(hNative, PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
        SendMessageW(hNative, PBM_SETPOS, static_cast<WPARAM>(nPos), 0);
    }
}

void CWin32WindowSystem::SelectAllText(HWND hWnd)
{
    if (HWND hNative = NativeOf(hWnd))
    {
        SendMessageW(hNative, EM_SETSEL, 0, -1);
    }
}

void CWin32WindowSystem::SetWindowRect(HWND hWnd, const PixelRect& rc)
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr)
    {
        return;
    }
    // Screen coordinates for a top-level window, the parent's client coordinates for a control;
    // GetWindowRect answers in the same terms.
    RECT rcWindow{rc.left, rc.top, rc.right, rc.bottom};
    if (IsTopLevel(hWnd))
    {
        // The core places the client area; the frame goes around it.
        AdjustWindowRectEx(&rcWindow, static_cast<DWORD>(GetWindowLongW(hNative, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(hNative, GWL_EXSTYLE)));
    }
    SetWindowPos(hNative, nullptr, rcWindow.left, rcWindow.top, rcWindow.right - rcWindow.left,
                 rcWindow.bottom - rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

PixelRect CWin32WindowSystem::GetWindowRect(HWND hWnd) const
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr)
    {
        return PixelRect{0, 0, 0, 0};
    }
    if (IsTopLevel(hWnd))
    {
        // A client rectangle starts at 0,0, so its right and bottom are the width and height: 300
        // by 200 with its origin at 50,80 on the screen gives 50,80,350,280.
        RECT rcClient{0, 0, 0, 0};
        GetClientRect(hNative, &rcClient);
        POINT ptOrigin{0, 0};
        ClientToScreen(hNative, &ptOrigin);
        return PixelRect{ptOrigin.x, ptOrigin.y, ptOrigin.x + rcClient.right,
                         ptOrigin.y + rcClient.bottom};
    }
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(hNative, &rc);
    // Both corners go from the screen to the parent's client area: with that area's origin at
    // 50,80, a corner at 60,100 becomes 10,20.
    MapWindowPoints(HWND_DESKTOP, GetParent(hNative), reinterpret_cast<POINT*>(&rc), 2);
    return PixelRect{rc.left, rc.top, rc.right, rc.bottom};
}

PixelRect CWin32WindowSystem::GetWorkArea(HWND hNear) const
{
    HWND hNative = NativeOf(hNear);
    // Without a native window, or with one that lies on no monitor, the primary monitor counts.
    HMONITOR hMonitor = hNative ? MonitorFromWindow(hNative, MONITOR_DEFAULTTOPRIMARY)
                                : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is filled in beforehand.
    info.cbSize = sizeof info;
    if (hMonitor == nullptr || !GetMonitorInfoW(hMonitor, &info))
    {
        RECT rc{0, 0, 0, 0};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
        return PixelRect{rc.left, rc.top, rc.right, rc.bottom};
    }
    return PixelRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

void CWin32WindowSystem::SetIcon(HWND hWnd, HICON hIcon, bool bBig)
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr || !IsTopLevel(hWnd))
    {
        return;
    }
    // The window does not take ownership of the icon, which must outlive its use there;
    // NativeIconOf keeps it in its map. A null icon removes the one set before.
    SendMessageW(hNative, WM_SETICON, bBig ? ICON_BIG : ICON_SMALL,
                 reinterpret_cast<LPARAM>(NativeIconOf(hIcon)));
}

void CWin32WindowSystem::BeginMove(HWND hWnd)
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr || !IsTopLevel(hWnd))
    {
        return;
    }
    // The system's own move, with the mouse when the command came from a drag of the caption
    // (its command word then says so), else with the keyboard.
    WPARAM wCommand = SC_MOVE;
    LPARAM lPosition = 0;
    // Only the last entry, the innermost message being delivered, counts, and only if it is this
    // window's own system command.
    if (!m_vecNativeMessages.empty() && m_vecNativeMessages.back().hWnd == hWnd &&
        m_vecNativeMessages.back().message == WM_SYSCOMMAND)
    {
        wCommand = m_vecNativeMessages.back().wParam;
        lPosition = m_vecNativeMessages.back().lParam;
    }
    // Called directly, the default procedure starts the move without sending the command through
    // the window's own procedure again. It returns once the move has ended.
    DefWindowProcW(hNative, WM_SYSCOMMAND, wCommand, lPosition);
}
