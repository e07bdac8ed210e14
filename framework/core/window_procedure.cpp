// CWnd's window procedure: the message map first, then the window system's default processing
// of each message the framework knows (texts, icons, the system commands, closing, help and the
// context menu: an edit box's own, the system menu elsewhere).
#include "framework/core/wnd.h"

#include "framework/controls/progress_bar.h"
#include "framework/controls/system_menu.h"
#include "framework/controls/up_down_control.h"
#include "framework/core/code_page.h"
#include "framework/core/winapp.h"
#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
    {
        if (OnCommand(wParam, lParam))
        {
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    }
    if (const MessageMapEntry* pEntry = FindMessageEntry(message, 0, 0))
    {
        return pEntry->pfnHandler(this, wParam, lParam);
    }
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    if (pRecord == nullptr)
    {
        return 0;
    }
    IWindowSystem* pSystem = AfxGetWindowSystem();

    if (pRecord->kind == WindowKind::UpDown)
    {
        bool bHandled = false;
        LRESULT lResult = AfxUpDownDefProc(*pRecord, message, wParam, lParam, bHandled);
        if (bHandled)
        {
            return lResult;
        }
    }
    if (pRecord->kind == WindowKind::ProgressBar)
    {
        bool bHandled = false;
        LRESULT lResult = AfxProgressBarDefProc(*pRecord, message, wParam, lParam, bHandled);
        if (bHandled)
        {
            return lResult;
        }
    }

    switch (message)
    {
    case WM_SETTEXT:
        if (pSystem != nullptr)
        {
            const char* psz = reinterpret_cast<const char*>(lParam);
            pSystem->SetText(m_hWnd, AfxToUtf16(psz ? psz : ""));
        }
        return TRUE;

    case WM_SETICON:
    {
        HICON hIcon = reinterpret_cast<HICON>(lParam);
        bool bBig = wParam == ICON_BIG;
        HICON& hSlot = bBig ? pRecord->hIconBig : pRecord->hIconSmall;
        HICON hPrevious = hSlot;
        hSlot = hIcon;
        if (pSystem != nullptr)
        {
            pSystem->SetIcon(m_hWnd, hIcon, bBig);
        }
        return reinterpret_cast<LRESULT>(hPrevious);
    }

    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(pRecord->hIconBig);

    case WM_ICONERASEBKGND:
        if (pSystem != nullptr && wParam != 0)
        {
            pSystem->EraseBackground(reinterpret_cast<HDC>(wParam));
        }
        return TRUE;

    case WM_SYSCOMMAND:
    {
        if (pSystem == nullptr || pRecord->hParent != nullptr)
        {
            return 0;
        }
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            if (pRecord->dwStyle & WS_MINIMIZEBOX)
            {
                pSystem->ShowWindow(m_hWnd, SW_MINIMIZE);
            }
            break;
        case SC_MAXIMIZE:
            if (pRecord->dwStyle & WS_MAXIMIZEBOX)
            {
                pSystem->ShowWindow(m_hWnd, SW_MAXIMIZE);
            }
            break;
        case SC_RESTORE:
            if (pSystem->IsIconic(m_hWnd) || pSystem->IsZoomed(m_hWnd))
            {
                pSystem->ShowWindow(m_hWnd, SW_RESTORE);
            }
            break;
        case SC_MOVE:
            if (!pSystem->IsZoomed(m_hWnd))
            {
                pSystem->BeginMove(m_hWnd);
            }
            break;
        case SC_KEYMENU:
            // Alt+Space (or Alt alone): the window menu.
            if (LOWORD(static_cast<UINT_PTR>(lParam)) == ' ' || lParam == 0)
            {
                AfxTrackSystemMenu(m_hWnd);
            }
            break;
        default:
            // A command the framework does not know (the window menu opened with the mouse,
            // say) is the window system's.
            return pSystem->DefaultProcessing(m_hWnd, message, wParam, lParam);
        }
        return 0;
    }

    case WM_CLOSE:
        DestroyWindow();
        return 0;

    case WM_HELP:
    {
        // The help command goes to the main window, which routes it on to the application.
        CWnd* pTarget = AfxGetMainWnd();
        if (pTarget == nullptr || pTarget->m_hWnd == nullptr)
        {
            pTarget = FromHandle(AfxGetDialogOf(m_hWnd));
        }
        if (pTarget != nullptr)
        {
            pTarget->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
        }
        return TRUE;
    }

    case WM_CONTEXTMENU:
        if (pRecord->kind == WindowKind::Edit && pSystem != nullptr)
        {
            // An edit box has a menu of its own, the window system's: Undo, Cut, Copy, Paste,
            // Delete, Select All. From the keyboard (the Menu key, Shift+F10) it opens at the
            // box's middle.
            if (lParam == static_cast<LPARAM>(static_cast<DWORD>(0xFFFFFFFF)))
            {
                pSystem->TrackEditMenu(m_hWnd, nullptr);
            }
            else
            {
                const PixelPoint pt{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                                    static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
                pSystem->TrackEditMenu(m_hWnd, &pt);
            }
            return 0;
        }
        if (pRecord->hParent != nullptr)
        {
            // A control passes the message on to its dialog.
            return AfxCallWindowProc(pRecord->hParent, message, wParam, lParam);
        }
        if (lParam == static_cast<LPARAM>(static_cast<DWORD>(0xFFFFFFFF)))
        {
            // From the keyboard: at the window's corner, as the caption's menu opens.
            AfxTrackSystemMenu(m_hWnd);
        }
        else
        {
            // A right click: where the pointer is. The coordinates are signed 16-bit values
            // (a second monitor left of the first has negative ones).
            const POINT pt{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                           static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
            AfxTrackSystemMenu(m_hWnd, &pt);
        }
        return 0;

    default:
        return pSystem != nullptr ? pSystem->DefaultProcessing(m_hWnd, message, wParam, lParam) : 0;
    }
}
