/*
 * Keeps a menu's items in a vector and calls AfxSystemMenuChanged after each append or change of
 * enabled state, once the vector is up to date. Lookups by position or command ID share FindIn.
 */
#include "framework/controls/menu.h"

#include "framework/controls/system_menu.h"

namespace {

const MenuItem* FindIn(const std::vector<MenuItem>& vec, UINT nID, UINT nFlags)
{
    if (nFlags & MF_BYPOSITION)
    {
        return nID < vec.size() ? &vec[nID] : nullptr;
    }
    for (const MenuItem& item : vec)
    {
        // Separators keep ID 0, so without this test a search for command 0 could find one.
        if (!(item.nFlags & MF_SEPARATOR) && item.nID == nID)
        {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuItem item;
    // Tested first, so a separator needs no text and any other flags given with it are dropped.
    if (nFlags & MF_SEPARATOR)
    {
        item.nFlags = MF_SEPARATOR;
        m_vecItems.push_back(item);
        AfxSystemMenuChanged(*this);
        return TRUE;
    }
    if (nFlags & (MF_POPUP | MF_BITMAP | MF_OWNERDRAW))
    {
        return FALSE;
    }
    if (lpszNewItem == nullptr)
    {
        return FALSE;
    }
    item.nFlags = nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    item.nID = static_cast<UINT>(nIDNewItem);
    item.strText = lpszNewItem;
    m_vecItems.push_back(item);
    AfxSystemMenuChanged(*this);
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // nEnable carries both the lookup mode and the new state.
    MenuItem* pItem = const_cast<MenuItem*>(FindItem(nIDEnableItem, nEnable));
    if (pItem == nullptr)
    {
        return static_cast<UINT>(-1);
    }
    UINT nPrevious = pItem->nFlags & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is 0, so both bits are cleared before the new ones go in: a checked, greyed item
    // that is enabled keeps MF_CHECKED.
    pItem->nFlags = (pItem->nFlags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) |
                    (nEnable & (MF_GRAYED | MF_DISABLED));
    if ((pItem->nFlags & (MF_GRAYED | MF_DISABLED)) != nPrevious)
    {
        AfxSystemMenuChanged(*this);
    }
    return nPrevious;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0 || static_cast<size_t>(nPos) >= m_vecItems.size())
    {
        return static_cast<UINT>(-1);
    }
    const MenuItem& item = m_vecItems[static_cast<size_t>(nPos)];
    // A separator gives 0, while a position outside the menu gives -1.
    return (item.nFlags & MF_SEPARATOR) ? 0 : item.nID;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const MenuItem* pItem = FindItem(nID, nFlags);
    return pItem ? pItem->nFlags : static_cast<UINT>(-1);
}

const MenuItem* CMenu::FindItem(UINT nID, UINT nFlags) const
{
    return FindIn(m_vecItems, nID, nFlags);
}
