// Keys on the Win32 window system: a key that goes down in one of the framework's windows goes to
// the dialog manager before the system translates it (see ProcessMessage), a typed character to
// the edit filter, and tests send keys and typed characters as the user would.
#include "framework/backends/win32/win32_window_system.h"

namespace {

// The character a key types, as the system's translation gives it; 0 for none.
wchar_t CharOfKey(UINT nVirtKey, UINT nModifiers)
{
    if (nModifiers & (AFX_KEY_CONTROL | AFX_KEY_ALT))
    {
        return 0;
    }
    if (nVirtKey >= 'A' && nVirtKey <= 'Z')
    {
        return static_cast<wchar_t>((nModifiers & AFX_KEY_SHIFT) ? nVirtKey : nVirtKey - 'A' + 'a');
    }
    if ((nVirtKey >= '0' && nVirtKey <= '9') || nVirtKey == VK_SPACE)
    {
        return static_cast<wchar_t>(nVirtKey);
    }
    switch (nVirtKey)
    {
    case VK_RETURN:
        return L'\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_TAB:
        return L'\t';
    case VK_BACK:
        return 0x08;
    default:
        return 0;
    }
}

}  // namespace

bool CWin32WindowSystem::HandleKeyDown(HWND hNative, UINT nVirtKey, UINT nModifiers)
{
    HWND hFocus = CoreOf(hNative);
    auto it = m_mapWindows.find(hFocus);
    if (it == m_mapWindows.end())
    {
        return false;
    }
    HWND hDlg = it->second.hParent != nullptr ? it->second.hParent : hFocus;
    // A key whose handler failed counts as used, like one it took.
    bool bUsed = true;
    AfxGuardUserAction([&]() { bUsed = AfxHandleDialogKey(hDlg, hFocus, nVirtKey, nModifiers); });
    return bUsed;
}

bool CWin32WindowSystem::FilterChar(HWND hNative, char16_t ch)
{
    HWND hWnd = CoreOf(hNative);
    return hWnd == nullptr || AfxFilterEditChar(hWnd, ch);
}

void CWin32WindowSystem::SendKey(HWND hWnd, UINT nVirtKey, UINT nModifiers)
{
    const bool bAlt = (nModifiers & AFX_KEY_ALT) != 0;
    const wchar_t ch = CharOfKey(nVirtKey, nModifiers);
    if (hWnd == nullptr)
    {
        // The open menu runs the system's own loop, which takes the keys of the thread's
        // queue.
        if (m_hMenuOwner == nullptr)
        {
            return;
        }
        // A key that types a character that the menu takes (a mnemonic, Enter and Space, which
        // choose the selected item) goes as that character at once: the system's translation
        // would queue it behind what follows.
        const wchar_t chMenu = CharOfKey(nVirtKey, 0);
        if (chMenu != 0 && chMenu != 0x1B && chMenu != L'\t' && chMenu != 0x08)
        {
            PostMessageW(m_hMenuOwner, WM_CHAR, static_cast<WPARAM>(chMenu), 1);
        }
        else
        {
            PostMessageW(m_hMenuOwner, WM_KEYDOWN, nVirtKey, 1);
            PostMessageW(m_hMenuOwner, WM_KEYUP, nVirtKey, static_cast<LPARAM>(0xC0000001u));
        }
        return;
    }
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr)
    {
        return;
    }
    if (HandleKeyDown(hNative, nVirtKey, nModifiers))
    {
        return;
    }
    // A key the dialog manager did not take is the control's, with the character that the
    // system's translation would make of it.
    const LPARAM lDown = bAlt ? (1 | (1 << 29)) : 1;
    SendMessageW(hNative, bAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, nVirtKey, lDown);
    if (ch != 0 && IsWindow(hNative) && FilterChar(hNative, ch))
    {
        SendMessageW(hNative, WM_CHAR, ch, lDown);
    }
    if (IsWindow(hNative))
    {
        SendMessageW(hNative, bAlt ? WM_SYSKEYUP : WM_KEYUP, nVirtKey,
                     lDown | static_cast<LPARAM>(0xC0000000u));
    }
}

void CWin32WindowSystem::SendChar(HWND hWnd, char16_t ch)
{
    HWND hNative = NativeOf(hWnd);
    if (hNative != nullptr && FilterChar(hNative, ch))
    {
        SendMessageW(hNative, WM_CHAR, ch, 1);
    }
}
