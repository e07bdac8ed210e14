// The system menu on the Win32 window system: the window's real system menu, which the system
// opens from the caption's icon, from a right click on the caption and from Alt+Space, made to
// show the framework's items. Its standard items are the system's own (with the system's texts);
// the framework gives them their states, and the items a program appended after them follow.
#include "framework/backends/win32/win32_window_system.h"

#include "framework/backends/win32/win32_text.h"
#include "framework/core/code_page.h"

namespace {

bool IsSeparator(const MenuItem& item) { return (item.nFlags & MF_SEPARATOR) != 0; }

bool HoldsCommand(HMENU hMenu, UINT nID)
{
    return GetMenuState(hMenu, nID, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

}  // namespace

void CWin32WindowSystem::ApplySystemMenu(HWND hNative, const std::vector<MenuItem>& vecItems)
{
    // From the system's standard menu each time, so that nothing appended before is left.
    GetSystemMenu(hNative, TRUE);
    HMENU hMenu = GetSystemMenu(hNative, FALSE);
    if (hMenu == nullptr || vecItems.empty())
    {
        return;
    }
    // The standard items are those the system's menu holds as well; they end with the last of
    // them in the framework's list.
    size_t nAppended = 0;
    for (size_t i = 0; i < vecItems.size(); ++i)
    {
        if (!IsSeparator(vecItems[i]) && HoldsCommand(hMenu, vecItems[i].nID))
        {
            nAppended = i + 1;
        }
    }
    for (size_t i = 0; i < nAppended; ++i)
    {
        const MenuItem& item = vecItems[i];
        if (!IsSeparator(item) && HoldsCommand(hMenu, item.nID))
        {
            EnableMenuItem(hMenu, item.nID,
                           MF_BYCOMMAND | (item.nFlags & (MF_GRAYED | MF_DISABLED)));
        }
    }
    for (size_t i = nAppended; i < vecItems.size(); ++i)
    {
        const MenuItem& item = vecItems[i];
        if (IsSeparator(item))
        {
            AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
        }
        else
        {
            AppendMenuW(hMenu, MF_STRING | (item.nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                        item.nID, AfxWide(AfxToUtf16(item.strText)));
        }
    }
}

void CWin32WindowSystem::SetSystemMenu(HWND hWnd, const std::vector<MenuItem>& vecItems)
{
    HWND hNative = NativeOf(hWnd);
    if (hNative != nullptr && IsTopLevel(hWnd))
    {
        ApplySystemMenu(hNative, vecItems);
    }
}

UINT CWin32WindowSystem::TrackSystemMenu(HWND hWnd, PixelPoint pt,
                                         const std::function<void()>& onOpen)
{
    HWND hNative = NativeOf(hWnd);
    HMENU hMenu = hNative != nullptr ? GetSystemMenu(hNative, FALSE) : nullptr;
    if (hMenu == nullptr || m_hMenuOwner != nullptr)
    {
        return 0;
    }
    m_hMenuOwner = hNative;
    m_onMenuOpen = onOpen;
    // The chosen command comes back here rather than as the system's WM_SYSCOMMAND: the
    // framework delivers it itself.
    const UINT nID = static_cast<UINT>(
        TrackPopupMenuEx(hMenu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, pt.x,
                         pt.y, hNative, nullptr));
    // A request to close the menu that is still queued finds nothing to close.
    m_hMenuOwner = nullptr;
    m_onMenuOpen = nullptr;
    return nID;
}
