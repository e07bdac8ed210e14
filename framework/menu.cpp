/*
 * Keeps a menu as a list of items found by command or by position, and uses such a menu as a
 * window's system menu. AfxBuildSystemMenu puts the standard items into the window's record;
 * AfxTrackSystemMenu refreshes their grey states, shows them through the window system and sends
 * the chosen command to the window as WM_SYSCOMMAND. The item flags link these steps: the refresh
 * writes them and the tracking checks them again before it sends anything.
 */
#include "framework/menu.h"

#include "framework/window_registry.h"
#include "framework/wnd.h"

namespace {

// The result points into vec, so it holds only until the list changes. Of several items with the
// same command, the first is found.
const MenuItem* FindIn(const std::vector<MenuItem>& vec, UINT nID, UINT nFlags)
{
    if (nFlags & MF_BYPOSITION)
        return nID < vec.size() ? &vec[nID] : nullptr;
    for (const MenuItem& item : vec)
    {
        if (!(item.nFlags & MF_SEPARATOR) && item.nID == nID)
            return &item;
    }
    return nullptr;
}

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
        return;
    const DWORD dwStyle = pRecord->dwStyle;
    // Without a window system both are false, as for a window in its normal state. A maximized
    // window gets Restore enabled and Move, Size and Maximize greyed, while Minimize follows its
    // style bit.
    const bool bIconic = pSystem && pSystem->IsIconic(hWnd);
    const bool bZoomed = pSystem && pSystem->IsZoomed(hWnd);
    SetGrayed(menu, SC_RESTORE, !(bIconic || bZoomed));
    SetGrayed(menu, SC_MOVE, bZoomed);
    SetGrayed(menu, SC_SIZE, !(dwStyle & WS_THICKFRAME) || bIconic || bZoomed);
    SetGrayed(menu, SC_MINIMIZE, !(dwStyle & WS_MINIMIZEBOX) || bIconic);
    SetGrayed(menu, SC_MAXIMIZE, !(dwStyle & WS_MAXIMIZEBOX) || bZoomed);
}

}  // namespace

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuItem item;
    // Tested first, so a separator needs neither a text nor an ID.
    if (nFlags & MF_SEPARATOR)
    {
        item.nFlags = MF_SEPARATOR;
        m_vecItems.push_back(item);
        return TRUE;
    }
    if (nFlags & (MF_POPUP | 0x0004 /* bitmap */ | 0x0100 /* owner-drawn */))
        return FALSE;
    if (lpszNewItem == nullptr)
        return FALSE;
    // Only state bits are kept, so MF_SEPARATOR is stored by the branch above alone and the
    // searches can rely on it.
    item.nFlags = nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    item.nID = static_cast<UINT>(nIDNewItem);
    item.strText = lpszNewItem;
    m_vecItems.push_back(item);
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    MenuItem* pItem = const_cast<MenuItem*>(FindItem(nIDEnableItem, nEnable));
    if (pItem == nullptr)
        return static_cast<UINT>(-1);
    UINT nPrevious = pItem->nFlags & (MF_GRAYED | MF_DISABLED);
    // Both grey and disabled are replaced by what nEnable holds, so MF_ENABLED clears them; a
    // check mark stays.
    pItem->nFlags = (pItem->nFlags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return nPrevious;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0 || static_cast<size_t>(nPos) >= m_vecItems.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = m_vecItems[static_cast<size_t>(nPos)];
    // A separator gives 0, which sets it apart from the -1 of a position outside the menu.
    return (item.nFlags & MF_SEPARATOR) ? 0 : item.nID;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const MenuItem* pItem = FindItem(nID, nFlags);
    return pItem ? pItem->nFlags : static_cast<UINT>(-1);
}

const MenuItem* CMenu::FindItem(UINT nID, UINT nFlags) const { return FindIn(m_vecItems, nID, nFlags); }

void AfxBuildSystemMenu(WindowRecord& record)
{
    // Destroys any menu the record already had, so pointers to that menu or its items end here.
    record.pSystemMenu = std::make_unique<CMenu>();
    CMenu& menu = *record.pSystemMenu;
    menu.m_hMenu = reinterpret_cast<HMENU>(&menu);
    menu.AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    menu.AppendMenu(MF_STRING, SC_MOVE, "&Move");
    menu.AppendMenu(MF_STRING, SC_SIZE, "&Size");
    menu.AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    menu.AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    UpdateSystemMenu(record.hWnd, menu);
}

void AfxTrackSystemMenu(HWND hWnd)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (pSystem == nullptr || pWnd == nullptr || !pSystem->IsWindowEnabled(hWnd))
        return;
    CMenu* pMenu = pWnd->GetSystemMenu(FALSE);
    if (pMenu == nullptr)
        return;
    // The window may have been resized, minimized or restyled since the last refresh.
    UpdateSystemMenu(hWnd, *pMenu);
    CRect rc;
    pWnd->GetWindowRect(&rc);
    std::function<void()> onOpen;
    if (AfxPopupMenuHook())
    {
        // The hook is copied into onOpen, so replacing the installed one later does not affect
        // this menu.
        std::function<void(CMenu&)> hook = AfxPopupMenuHook();
        onOpen = [hook, pMenu]() { hook(*pMenu); };
    }
    UINT nID = pSystem->TrackPopupMenu(hWnd, pMenu->GetItems(), POINT{rc.left, rc.top}, onOpen);
    // The window can be destroyed while its menu is open, and its record owns the system menu, so
    // this test must come before pMenu is read again.
    if (nID == 0 || AfxFindWindowRecord(hWnd) == nullptr)
        return;
    const MenuItem* pItem = FindIn(pMenu->GetItems(), nID, MF_BYCOMMAND);
    if (pItem == nullptr || (pItem->nFlags & (MF_GRAYED | MF_DISABLED)))
        return;
    POINT pt = pSystem->GetCursorPos();
    // The casts keep the low 16 bits, so a negative coordinate survives: -5 travels as 0xFFFB and
    // reads back as -5 when taken as a signed 16-bit value.
    AfxCallWindowProc(hWnd, WM_SYSCOMMAND, nID, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}
