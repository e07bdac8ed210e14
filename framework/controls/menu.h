// CMenu: a menu of the window system, here only the system menu of a window.
#ifndef FRAMEWORK_CONTROLS_MENU_H
#define FRAMEWORK_CONTROLS_MENU_H

#include "framework/controls/menu_item.h"
#include "framework/core/cstring.h"
#include "framework/core/win_types.h"

#include <string>
#include <vector>

class CMenu
{
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;  // this object, as a handle
    // The window whose system menu this is, set by the framework when it makes the menu; each
    // change of the items is then handed to the window system. nullptr for any other menu.
    HWND m_hWndSystemMenuOf = nullptr;

    // Appends an item: MF_SEPARATOR (id and text ignored) or MF_STRING with an id and text,
    // optionally MF_GRAYED or MF_DISABLED. Returns FALSE for a string item without text or for
    // any other kind of item (bitmaps, owner-drawn items and pop-ups are not supported).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // Enables or greys item nIDEnableItem (MF_BYCOMMAND or MF_BYPOSITION with MF_ENABLED,
    // MF_GRAYED or MF_DISABLED). Returns the previous state, or -1 when there is no such item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT GetMenuItemCount() const { return static_cast<UINT>(m_vecItems.size()); }
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;

    const std::vector<MenuItem>& GetItems() const { return m_vecItems; }
    std::vector<MenuItem>& GetItems() { return m_vecItems; }

private:
    const MenuItem* FindItem(UINT nID, UINT nFlags) const;

    std::vector<MenuItem> m_vecItems;
};

#endif  // FRAMEWORK_CONTROLS_MENU_H
