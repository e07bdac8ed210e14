// The tests' view of the Win32 window system's native windows.
#include "native_probe.h"

#include "framework/backends/win32/win32_window_system.h"

#include <commctrl.h>

#include <vector>

void PrepareTestWindowSystem() {}

const char16_t* const kNativeGothicFamily = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
const char16_t* const kNativePGothicFamily = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";

namespace {

HWND Native(HWND hWnd)
{
    auto* pSystem = dynamic_cast<CWin32WindowSystem*>(AfxGetWindowSystem());
    return pSystem ? pSystem->NativeOf(hWnd) : nullptr;
}

std::u16string ClassOf(HWND hNative)
{
    wchar_t sz[64] = {};
    const int n = GetClassNameW(hNative, sz, 64);
    std::u16string str;
    for (int i = 0; i < n; ++i)
    {
        str.push_back(static_cast<char16_t>(sz[i] >= L'a' && sz[i] <= L'z' ? sz[i] - 32 : sz[i]));
    }
    return str;
}

DWORD StyleOf(HWND hNative) { return static_cast<DWORD>(GetWindowLongW(hNative, GWL_STYLE)); }

std::u16string TextOf(HWND hNative)
{
    const int nLength = GetWindowTextLengthW(hNative);
    std::vector<wchar_t> buffer(static_cast<size_t>(nLength) + 1);
    const int n = GetWindowTextW(hNative, buffer.data(), nLength + 1);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()),
                          static_cast<size_t>(n > 0 ? n : 0));
}

}  // namespace

NativeKind NativeKindOf(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    if (hNative == nullptr)
    {
        return NativeKind::None;
    }
    const std::u16string strClass = ClassOf(hNative);
    const DWORD dwStyle = StyleOf(hNative);
    if (GetParent(hNative) == nullptr || !(dwStyle & WS_CHILD))
    {
        return NativeKind::Dialog;
    }
    if (strClass == u"EDIT")
    {
        return NativeKind::Edit;
    }
    if (strClass == u"MSCTLS_UPDOWN32")
    {
        return NativeKind::UpDown;
    }
    if (strClass == u"MSCTLS_PROGRESS32")
    {
        return NativeKind::ProgressBar;
    }
    if (strClass == u"STATIC")
    {
        return NativeKind::Static;
    }
    if (strClass == u"BUTTON")
    {
        switch (dwStyle & BS_TYPEMASK)
        {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return NativeKind::PushButton;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return NativeKind::RadioButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return NativeKind::CheckBox;
        case BS_GROUPBOX:
            return NativeKind::GroupBox;
        default:
            break;
        }
    }
    return NativeKind::Other;
}

std::u16string NativeFontFamily(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    HFONT hFont =
        hNative ? reinterpret_cast<HFONT>(SendMessageW(hNative, WM_GETFONT, 0, 0)) : nullptr;
    LOGFONTW lf{};
    if (hFont == nullptr || GetObjectW(hFont, sizeof lf, &lf) == 0)
    {
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(lf.lfFaceName));
}

bool NativeIsReadOnly(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    return hNative != nullptr && (StyleOf(hNative) & ES_READONLY);
}

bool NativeHasFrame(HWND hWnd)
{
    // The edit control takes WS_BORDER for a border of its own drawing; a client edge is the
    // extended style.
    HWND hNative = Native(hWnd);
    if (hNative == nullptr)
    {
        return false;
    }
    RECT rcWindow, rcClient;
    GetWindowRect(hNative, &rcWindow);
    GetClientRect(hNative, &rcClient);
    const bool bNonClient = (rcWindow.right - rcWindow.left) > rcClient.right;
    return bNonClient || (StyleOf(hNative) & WS_BORDER) ||
           (GetWindowLongW(hNative, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

bool NativeIsDefaultButton(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    return hNative != nullptr && (StyleOf(hNative) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

std::u16string NativeShownText(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    if (hNative == nullptr)
    {
        return {};
    }
    const std::u16string strText = TextOf(hNative);
    if (StyleOf(hNative) & SS_NOPREFIX)
    {
        return strText;
    }
    // The system draws "&&" as "&" and takes every other '&' as the mark of a mnemonic.
    std::u16string strShown;
    for (size_t i = 0; i < strText.size(); ++i)
    {
        if (strText[i] == u'&' && i + 1 < strText.size())
        {
            ++i;
        }
        else if (strText[i] == u'&')
        {
            continue;
        }
        strShown.push_back(strText[i]);
    }
    return strShown;
}

PixelPoint NativeIconSize(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    HICON hIcon =
        hNative ? reinterpret_cast<HICON>(SendMessageW(hNative, STM_GETICON, 0, 0)) : nullptr;
    ICONINFO info{};
    if (hIcon == nullptr || !GetIconInfo(hIcon, &info))
    {
        return PixelPoint{0, 0};
    }
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    if (info.hbmColor)
    {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask)
    {
        DeleteObject(info.hbmMask);
    }
    return PixelPoint{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
}

bool NativeHasWindowIcon(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    return hNative != nullptr && SendMessageW(hNative, WM_GETICON, ICON_BIG, 0) != 0 &&
           SendMessageW(hNative, WM_GETICON, ICON_SMALL, 0) != 0;
}

std::u16string NativeSelectedText(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    if (hNative == nullptr)
    {
        return {};
    }
    DWORD dwStart = 0, dwEnd = 0;
    SendMessageW(hNative, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                 reinterpret_cast<LPARAM>(&dwEnd));
    const std::u16string strText = TextOf(hNative);
    if (dwStart >= dwEnd || dwEnd > strText.size())
    {
        return {};
    }
    return strText.substr(dwStart, dwEnd - dwStart);
}

std::u16string NativeText(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    return hNative ? TextOf(hNative) : std::u16string();
}

bool NativeShowsFocusCues(HWND hDlg)
{
    HWND hNative = Native(hDlg);
    return hNative != nullptr && !(SendMessageW(hNative, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

bool NativeKeepsFocusCueState()
{
    HWND hScratch = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    nullptr, nullptr);
    if (hScratch == nullptr)
    {
        return false;
    }
    SendMessageW(hScratch, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    const bool bKept = (SendMessageW(hScratch, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
    DestroyWindow(hScratch);
    return bKept;
}

NativeProgress NativeProgressOf(HWND hWnd)
{
    HWND hNative = Native(hWnd);
    if (hNative == nullptr)
    {
        return {};
    }
    PBRANGE range{};
    SendMessageW(hNative, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    return NativeProgress{range.iLow, range.iHigh,
                          static_cast<int>(SendMessageW(hNative, PBM_GETPOS, 0, 0))};
}

void NativeGiveFocus(HWND hWnd)
{
    // The system sets the focus of a clicked control itself, as SetFocus does.
    if (HWND hNative = Native(hWnd))
    {
        SetFocus(hNative);
    }
}

namespace {

// Set while a context-menu request is tried: the menus that open meanwhile are noted and
// closed again.
bool g_bMenuOpened = false;

LRESULT CALLBACK NoteMenus(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND)
    {
        wchar_t szClass[16] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), szClass, 16);
        if (std::wstring(szClass) == L"#32768")
        {
            g_bMenuOpened = true;
            // The menu's loop takes the thread's keys: Esc closes it as soon as it runs.
            PostMessageW(reinterpret_cast<HWND>(wParam), WM_KEYDOWN, VK_ESCAPE, 1);
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

}  // namespace

bool NativeKeyboardContextMenuOpensOwnMenu(HWND hControl)
{
    HWND hNative = Native(hControl);
    if (hNative == nullptr)
    {
        return false;
    }
    g_bMenuOpened = false;
    HHOOK hHook = SetWindowsHookExW(WH_CBT, NoteMenus, nullptr, GetCurrentThreadId());
    // What the system sends once the Menu key is released: a context menu at no position.
    SendMessageW(hNative, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hNative), -1);
    UnhookWindowsHookEx(hHook);
    return g_bMenuOpened;
}

void NativeClick(HWND hButton)
{
    // BM_CLICK is the button's own click: the mouse button pressed and released over it.
    if (HWND hNative = Native(hButton))
    {
        SendMessageW(hNative, BM_CLICK, 0, 0);
    }
}

void NativeClickUpDownArrow(HWND hUpDown, bool bUp)
{
    HWND hNative = Native(hUpDown);
    if (hNative == nullptr)
    {
        return;
    }
    RECT rc;
    GetClientRect(hNative, &rc);
    const LPARAM lPoint = MAKELPARAM(rc.right / 2, bUp ? rc.bottom / 4 : rc.bottom * 3 / 4);
    SendMessageW(hNative, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    SendMessageW(hNative, WM_LBUTTONUP, 0, lPoint);
}

void NativeClickCloseBox(HWND hDlg)
{
    // What the frame's close box sends once clicked.
    if (HWND hNative = Native(hDlg))
    {
        SendMessageW(hNative, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void NativeRightClick(HWND hDlg, PixelPoint ptClient)
{
    HWND hNative = Native(hDlg);
    if (hNative == nullptr)
    {
        return;
    }
    POINT pt{ptClient.x, ptClient.y};
    // The window under the mouse, found as the system finds it but among the dialog's own
    // windows only (the tests' programs run side by side on one desktop): the control there,
    // unless it lets the click through (a static text or a group box answers HTTRANSPARENT).
    HWND hTarget = ChildWindowFromPointEx(hNative, pt, CWP_SKIPINVISIBLE);
    ClientToScreen(hNative, &pt);
    if (hTarget == nullptr ||
        (hTarget != hNative &&
         SendMessageW(hTarget, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) == HTTRANSPARENT))
    {
        hTarget = hNative;
    }
    POINT ptTarget = pt;
    ScreenToClient(hTarget, &ptTarget);
    const LPARAM lPoint = MAKELPARAM(ptTarget.x, ptTarget.y);
    SendMessageW(hTarget, WM_RBUTTONDOWN, MK_RBUTTON, lPoint);
    SendMessageW(hTarget, WM_RBUTTONUP, 0, lPoint);
}

namespace {

// What NativeReadOwnMenu reads and chooses while the menu is open.
struct OwnMenuRead
{
    std::vector<OwnMenuItem>* pvecItems = nullptr;
    char chChoose = 0;
    bool bOpened = false;
};
OwnMenuRead g_ownMenu;

BOOL CALLBACK FindMenuWindow(HWND hWnd, LPARAM lParam)
{
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, 16);
    if (std::wstring(szClass) == L"#32768" && IsWindowVisible(hWnd))
    {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The mnemonic of a menu item's text as AfxFindMnemonic finds it (dialog_layout.h, which does
// not compile beside <windows.h>): the character after the first '&' that is not part of "&&",
// upper-cased when it is an ASCII letter.
char16_t MnemonicOf(const std::u16string& strText)
{
    for (size_t i = 0; i + 1 < strText.size(); ++i)
    {
        if (strText[i] != u'&')
        {
            continue;
        }
        const char16_t ch = strText[i + 1];
        if (ch == u'&')
        {
            ++i;
            continue;
        }
        return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
    }
    return 0;
}

// A thread timer: the menu's own loop dispatches it while the menu is open.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hMenuWindow = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&hMenuWindow));
    HMENU hMenu = hMenuWindow != nullptr
                      ? reinterpret_cast<HMENU>(SendMessageW(hMenuWindow, MN_GETHMENU, 0, 0))
                      : nullptr;
    // A timer that fires once its read is over (queued before it was killed) reads nothing.
    if (hMenu == nullptr || g_ownMenu.bOpened || g_ownMenu.pvecItems == nullptr)
    {
        return;
    }
    KillTimer(nullptr, nTimer);
    g_ownMenu.bOpened = true;
    bool bChoice = false;
    const int nCount = GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        const UINT nState = GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        OwnMenuItem item;
        item.bSeparator = (nState & MF_SEPARATOR) != 0;
        item.bEnabled = !(nState & (MF_GRAYED | MF_DISABLED));
        if (!item.bSeparator)
        {
            wchar_t szText[128] = {};
            const int n = GetMenuStringW(hMenu, static_cast<UINT>(i), szText, 128, MF_BYPOSITION);
            for (int j = 0; j < n; ++j)
            {
                item.strText.push_back(static_cast<char16_t>(szText[j]));
            }
        }
        if (g_ownMenu.chChoose != 0 &&
            MnemonicOf(item.strText) == static_cast<char16_t>(g_ownMenu.chChoose) && item.bEnabled)
        {
            bChoice = true;
        }
        g_ownMenu.pvecItems->push_back(item);
    }
    // The menu's loop takes the keys of the thread's queue: the mnemonic as the character it
    // types, or Esc.
    if (bChoice)
    {
        PostMessageW(hMenuWindow, WM_CHAR, static_cast<WPARAM>(g_ownMenu.chChoose - 'A' + 'a'), 1);
    }
    else
    {
        PostMessageW(hMenuWindow, WM_KEYDOWN, VK_ESCAPE, 1);
    }
}

}  // namespace

bool NativeReadOwnMenu(const std::function<void()>& open, std::vector<OwnMenuItem>& rvecItems,
                       char chChoose)
{
    rvecItems.clear();
    g_ownMenu = OwnMenuRead{&rvecItems, chChoose, false};
    const UINT_PTR nTimer = SetTimer(nullptr, 0, 10, ReadOpenMenu);
    open();
    KillTimer(nullptr, nTimer);
    const bool bOpened = g_ownMenu.bOpened;
    g_ownMenu = OwnMenuRead{};
    return bOpened;
}

bool RunsUnderWine()
{
    HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    return hNtdll != nullptr && GetProcAddress(hNtdll, "wine_get_version") != nullptr;
}
