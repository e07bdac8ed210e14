/*
 * Builds a window's system menu once, keeps it in the window's record, and turns a choice from it
 * into WM_SYSCOMMAND. Opening it first refreshes the standard items' greying, then lets the window
 * system track the menu, and then checks the window and the chosen item again before sending the
 * command. The menu lives only as long as the record, so nothing may use it once the window is
 * gone.
 */
#include "framework/controls/system_menu.h"

#include "framework/controls/menu.h"
#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"

#include <functional>
#include <memory>

namespace {

void SetGrayed(CMenu& menu, UINT nID, bool bGrayed)
{
    menu.EnableMenuItem(nID, MF_BYCOMMAND | (bGrayed ? MF_GRAYED : MF_ENABLED));
}

// The standard items' states for the window as it is now: what its styles do not allow, and
// what does not apply in its present state, is greyed.
void UpdateSystemMenu(HWND hWnd, CMenu& menu)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pRecord == nullptr)
    {
        return;
    }
    const DWORD dwStyle = pRecord->dwStyle;
    const bool bIconic = pSystem && pSystem->IsIconic(hWnd);
    const bool bZoomed = pSystem && pSystem->IsZoomed(hWnd);
    // A maximized window with all the styles keeps Restore and Minimize enabled, while Move, Size
    // and Maximize are greyed. Without a window system both flags are false, so Restore is greyed.
    SetGrayed(menu, SC_RESTORE, !(bIconic || bZoomed));
    SetGrayed(menu, SC_MOVE, bZoomed);
    SetGrayed(menu, SC_SIZE, !(dwStyle & WS_THICKFRAME) || bIconic || bZoomed);
    SetGrayed(menu, SC_MINIMIZE, !(dwStyle & WS_MINIMIZEBOX) || bIconic);
    SetGrayed(menu, SC_MAXIMIZE, !(dwStyle & WS_MAXIMIZEBOX) || bZoomed);
}

}  // namespace

CMenu* AfxGetSystemMenuOf(WindowRecord& record)
{
    if (!(record.dwStyle & WS_SYSMENU) || record.hParent != nullptr)
    {
        return nullptr;
    }
    // An existing menu is returned as it stands, with the states it last had; AfxTrackSystemMenu
    // refreshes them itself.
    if (record.pSystemMenu)
    {
        return record.pSystemMenu.get();
    }
    record.pSystemMenu = std::make_unique<CMenu>();
    CMenu& menu = *record.pSystemMenu;
    // The handle is the menu object's own address, which stays fixed because the object is on the
    // heap.
    menu.m_hMenu = reinterpret_cast<HMENU>(&menu);
    menu.AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    menu.AppendMenu(MF_STRING, SC_MOVE, "&Move");
    menu.AppendMenu(MF_STRING, SC_SIZE, "&Size");
    menu.AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    menu.AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    UpdateSystemMenu(record.hWnd, menu);
    // Must be set before the next call, which finds the window through it.
    menu.m_hWndSystemMenuOf = record.hWnd;
    AfxSystemMenuChanged(menu);
    return &menu;
}

void AfxSystemMenuChanged(const CMenu& menu)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem != nullptr && AfxFindWindowRecord(menu.m_hWndSystemMenuOf) != nullptr)
    {
        pSystem->SetSystemMenu(menu.m_hWndSystemMenuOf, menu.GetItems());
    }
}

void AfxTrackSystemMenu(HWND hWnd, const POINT* pptAt)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    if (pSystem == nullptr || pRecord == nullptr || !pSystem->IsWindowEnabled(hWnd))
    {
        return;
    }
    CMenu* pMenu = AfxGetSystemMenuOf(*pRecord);
    if (pMenu == nullptr)
    {
        return;
    }
    UpdateSystemMenu(hWnd, *pMenu);
    // A window with a system menu is a top-level one, whose rectangle is in screen coordinates.
    const RECT rc = pSystem->GetWindowRect(hWnd);
    std::function<void()> onOpen;
    if (AfxPopupMenuHook())
    {
        std::function<void(CMenu&)> hook = AfxPopupMenuHook();
        // The lambda keeps its own copy of the hook, but only a pointer to the menu.
        onOpen = [hook, pMenu]() { hook(*pMenu); };
    }
    const POINT ptAt = pptAt != nullptr ? *pptAt : POINT{rc.left, rc.top};
    UINT nID = pSystem->TrackSystemMenu(hWnd, ptAt, onOpen);
    // The window may be destroyed while the menu is open, and pMenu with it, so the record is
    // looked up again before pMenu is used.
    if (nID == 0 || AfxFindWindowRecord(hWnd) == nullptr)
    {
        return;
    }
    // Read after tracking, because the hook may have changed or removed items; -1 means that the
    // menu has no such item.
    const UINT nState = pMenu->GetMenuState(nID, MF_BYCOMMAND);
    if (nState == static_cast<UINT>(-1) || (nState & (MF_GRAYED | MF_DISABLED)))
    {
        return;
    }
    POINT pt = pSystem->GetCursorPos();
    AfxCallWindowProc(hWnd, WM_SYSCOMMAND, nID,
                      MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}
