// The dialog manager's keyboard interface: what Enter, Esc, Tab, the arrow keys, F1, the
// window-menu keys and mnemonics do in a dialog.
#include "framework/dialogs/dialog_keys.h"

#include "framework/controls/up_down_control.h"
#include "framework/core/window_registry.h"
#include "framework/core/wnd.h"
#include "framework/dialogs/dialog_layout.h"
#include "framework/dialogs/dialog_navigation.h"

namespace {

bool IsButtonKind(WindowKind kind)
{
    return kind == WindowKind::PushButton || kind == WindowKind::RadioButton ||
           kind == WindowKind::CheckBox;
}

void SendCommand(HWND hDlg, int nID, HWND hCtrl)
{
    AfxCallWindowProc(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED),
                      reinterpret_cast<LPARAM>(hCtrl));
}

HWND FindChildById(const WindowRecord& dlg, int nID)
{
    for (HWND hChild : dlg.vecChildren)
    {
        WindowRecord* pChild = AfxFindWindowRecord(hChild);
        if (pChild != nullptr && pChild->nID == nID)
        {
            return hChild;
        }
    }
    return nullptr;
}

// Enter: the focused push button, else the default button. A default button that is there but
// disabled takes nothing; without one, the command IDOK goes to the dialog.
void PressEnter(HWND hDlg, WindowRecord& dlg, HWND hFocus)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pFocus = AfxFindWindowRecord(hFocus);
    if (pFocus != nullptr && pFocus->hParent == hDlg && pFocus->kind == WindowKind::PushButton)
    {
        AfxNotifyButtonClicked(hFocus);
        return;
    }
    LRESULT lDef = AfxCallWindowProc(hDlg, DM_GETDEFID, 0, 0);
    int nID = HIWORD(static_cast<UINT_PTR>(lDef)) == DC_HASDEFID
                  ? LOWORD(static_cast<UINT_PTR>(lDef))
                  : IDOK;
    HWND hButton = FindChildById(dlg, nID);
    if (hButton != nullptr && !pSystem->IsWindowEnabled(hButton))
    {
        return;
    }
    SendCommand(hDlg, nID, hButton);
}

// The control that a mnemonic names: a button is clicked; a static text or group box passes the
// focus on to the next tab stop after it.
bool UseMnemonic(WindowRecord& dlg, char16_t chKey)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    const std::vector<HWND> vec = dlg.vecChildren;
    for (size_t i = 0; i < vec.size(); ++i)
    {
        WindowRecord* pCtrl = AfxFindWindowRecord(vec[i]);
        if (pCtrl == nullptr || !pSystem->IsWindowVisible(vec[i]))
        {
            continue;
        }
        if (pCtrl->kind == WindowKind::StaticText && (pCtrl->dwStyle & SS_NOPREFIX))
        {
            continue;
        }
        if (AfxFindMnemonic(pCtrl->strMnemonicText) != chKey)
        {
            continue;
        }
        if (IsButtonKind(pCtrl->kind))
        {
            if (!pSystem->IsWindowEnabled(vec[i]))
            {
                return true;
            }
            AfxDialogSetFocus(vec[i]);
            AfxNotifyButtonClicked(vec[i]);
            return true;
        }
        if (pCtrl->kind == WindowKind::StaticText || pCtrl->kind == WindowKind::GroupBox)
        {
            if (HWND hNext = AfxGetNextTabStop(pCtrl->hParent, vec[i], false))
            {
                AfxDialogSetFocus(hNext);
            }
            return true;
        }
        if (pSystem->IsWindowEnabled(vec[i]))
        {
            AfxDialogSetFocus(vec[i]);
        }
        return true;
    }
    return false;
}

}  // namespace

bool AfxDialogKeyDown(IWindowSystem& system, WindowRecord& dlg, HWND hFocus, UINT nVirtKey,
                      UINT nModifiers)
{
    const HWND hDlg = dlg.hWnd;
    const bool bShift = (nModifiers & AFX_KEY_SHIFT) != 0;
    const bool bControl = (nModifiers & AFX_KEY_CONTROL) != 0;
    const bool bAlt = (nModifiers & AFX_KEY_ALT) != 0;
    WindowRecord* pFocus = AfxFindWindowRecord(hFocus);
    if (pFocus != nullptr && pFocus->hParent != hDlg && hFocus != hDlg)
    {
        pFocus = nullptr;
    }

    switch (nVirtKey)
    {
    case VK_RETURN:
        if (bAlt || bControl)
        {
            return false;
        }
        PressEnter(hDlg, dlg, hFocus);
        return true;

    case VK_ESCAPE:
    {
        if (nModifiers != 0)
        {
            return false;
        }
        HWND hCancel = FindChildById(dlg, IDCANCEL);
        if (hCancel != nullptr && !system.IsWindowEnabled(hCancel))
        {
            return true;
        }
        SendCommand(hDlg, IDCANCEL, hCancel);
        return true;
    }

    case VK_TAB:
    {
        if (bAlt || bControl)
        {
            return false;
        }
        AfxShowFocusCues(hDlg);
        HWND hFrom = pFocus != nullptr && pFocus->hParent == hDlg ? hFocus : nullptr;
        if (HWND hNext = AfxGetNextTabStop(hDlg, hFrom, bShift))
        {
            AfxDialogSetFocus(hNext);
        }
        return true;
    }

    case VK_F1:
        if (nModifiers != 0)
        {
            return false;
        }
        AfxCallWindowProc(hDlg, WM_HELP, 0, 0);
        return true;

    case VK_SPACE:
        if (bAlt && !bControl && !bShift)
        {
            AfxCallWindowProc(hDlg, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return true;
        }
        return false;

    case VK_F4:
        if (bAlt && !bControl && !bShift)
        {
            POINT pt = system.GetCursorPos();
            AfxCallWindowProc(hDlg, WM_SYSCOMMAND, SC_CLOSE,
                              MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
            return true;
        }
        return false;

    case VK_APPS:
    case VK_F10:
        if ((nVirtKey == VK_APPS && nModifiers == 0) ||
            (nVirtKey == VK_F10 && nModifiers == AFX_KEY_SHIFT))
        {
            // Keyboard context menus carry the position -1, -1. The focused control's default
            // processing opens an edit box's own menu; any other control passes the message on
            // to the dialog, whose default is the system menu.
            AfxCallWindowProc(hFocus && pFocus ? hFocus : hDlg, WM_CONTEXTMENU,
                              reinterpret_cast<WPARAM>(hFocus),
                              static_cast<LPARAM>(static_cast<DWORD>(0xFFFFFFFF)));
            return true;
        }
        return false;

    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    {
        if (nModifiers != 0 || pFocus == nullptr)
        {
            return false;
        }
        const bool bBack = nVirtKey == VK_UP || nVirtKey == VK_LEFT;
        if ((nVirtKey == VK_UP || nVirtKey == VK_DOWN) && pFocus->kind == WindowKind::Edit)
        {
            if (HWND hUpDown = AfxFindArrowKeyUpDown(hFocus))
            {
                AfxNotifyUpDownStep(hUpDown, nVirtKey == VK_UP ? 1 : -1);
                return true;
            }
            return false;
        }
        if (!IsButtonKind(pFocus->kind))
        {
            return false;
        }
        AfxShowFocusCues(hDlg);
        HWND hNext = AfxGetNextGroupItem(hFocus, bBack);
        if (hNext != hFocus)
        {
            AfxDialogSetFocus(hNext);
            WindowRecord* pNext = AfxFindWindowRecord(hNext);
            if (pNext->kind == WindowKind::RadioButton &&
                (pNext->dwStyle & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            {
                AfxNotifyButtonClicked(hNext);
            }
        }
        return true;
    }

    default:
        break;
    }

    // Mnemonics: Alt with a letter or digit; the letter alone too when the focus is not in an
    // edit box. Alt with a letter or digit is a mnemonic key even when no control answers to
    // it, so it never reaches the focused control as a typed character.
    const bool bLetterOrDigit =
        (nVirtKey >= 'A' && nVirtKey <= 'Z') || (nVirtKey >= '0' && nVirtKey <= '9');
    if (bLetterOrDigit && !bControl &&
        (bAlt || (pFocus == nullptr || pFocus->kind != WindowKind::Edit)))
    {
        if (bAlt)
        {
            AfxShowFocusCues(hDlg);
        }
        return UseMnemonic(dlg, static_cast<char16_t>(nVirtKey)) || bAlt;
    }
    return false;
}
