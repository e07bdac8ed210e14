/*
 * Imitates user input on framework windows: a click goes to the framework's button notification,
 * while keys and characters are sent through the window system.
 */
#include "framework/testing/user_input.h"

#include "framework/core/code_page.h"
#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"
#include "framework/core/wnd.h"

void AfxClickButton(CWnd* pDlg, int nID)
{
    if (pDlg == nullptr)
    {
        return;
    }
    if (CWnd* pButton = pDlg->GetDlgItem(nID))
    {
        AfxNotifyButtonClicked(pButton->m_hWnd);
    }
}

void AfxPressKey(CWnd* pWnd, UINT nVirtKey, UINT nModifiers)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr)
    {
        return;
    }
    HWND hTarget = pWnd ? pWnd->m_hWnd : nullptr;
    WindowRecord* pRecord = AfxFindWindowRecord(hTarget);
    if (pRecord != nullptr && pRecord->kind == WindowKind::Dialog)
    {
        HWND hFocus = pSystem->GetFocus();
        // The focus may be in another dialog, so it is used only when it belongs to this one;
        // otherwise the dialog's own window gets the key.
        if (hFocus != nullptr && AfxGetDialogOf(hFocus) == hTarget)
        {
            hTarget = hFocus;
        }
    }
    pSystem->SendKey(hTarget, nVirtKey, nModifiers);
}

void AfxTypeText(CWnd* pEdit, const char* pszText)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr || pEdit == nullptr || pszText == nullptr)
    {
        return;
    }
    // The text is converted first, so one call carries one UTF-16 unit, not one byte of pszText.
    for (char16_t ch : AfxToUtf16(pszText))
    {
        pSystem->SendChar(pEdit->m_hWnd, ch);
    }
}
