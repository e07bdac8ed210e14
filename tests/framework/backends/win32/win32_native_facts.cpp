/*
 * Takes a window handle of the core, finds the native window behind it and reads its styles or
 * system menu, or sends it a paint message; without one, the results stay zero or empty.
 */
#include "win32_native_facts.h"

#include "framework/backends/win32/win32_window_system.h"

namespace {

HWND Native(HWND hWnd)
{
    // The cast gives null when another window system is installed, which callers treat like a
    // missing window.
    auto* pSystem = dynamic_cast<CWin32WindowSystem*>(AfxGetWindowSystem());
    return pSystem ? pSystem->NativeOf(hWnd) : nullptr;
}

}  // namespace

NativeStyles NativeStylesOf(HWND hWnd)
{
    NativeStyles styles;
    if (HWND hNative = Native(hWnd))
    {
        styles.dwStyle = static_cast<uint32_t>(GetWindowLongW(hNative, GWL_STYLE));
        styles.dwExStyle = static_cast<uint32_t>(GetWindowLongW(hNative, GWL_EXSTYLE));
    }
    return styles;
}

void NativeSendPaint(HWND hWnd)
{
    if (HWND hNative = Native(hWnd))
    {
        SendMessageW(hNative, WM_PAINT, 0, 0);
    }
}

std::vector<NativeMenuItem> NativeSystemMenuOf(HWND hWnd)
{
    std::vector<NativeMenuItem> vecItems;
    HWND hNative = Native(hWnd);
    HMENU hMenu = hNative ? GetSystemMenu(hNative, FALSE) : nullptr;
    const int nCount = hMenu ? GetMenuItemCount(hMenu) : 0;
    for (int i = 0; i < nCount; ++i)
    {
        NativeMenuItem item;
        const UINT nID = GetMenuItemID(hMenu, i);
        // GetMenuItemID answers -1 for an item that opens a submenu; it is recorded as 0, like a
        // separator.
        item.nID = nID == static_cast<UINT>(-1) ? 0 : nID;
        wchar_t sz[128] = {};
        // Holds 127 characters and the terminator; longer texts are cut.
        const int n = GetMenuStringW(hMenu, static_cast<UINT>(i), sz, 128, MF_BYPOSITION);
        item.strText.assign(reinterpret_cast<const char16_t*>(sz),
                            static_cast<size_t>(n > 0 ? n : 0));
        vecItems.push_back(item);
    }
    return vecItems;
}
