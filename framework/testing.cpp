/*
 * Stands in for the user in tests. CScriptedCommonDialogs answers Open dialogs in the order the
 * answers were queued and keeps a record of what it was asked, while CScopedCommonDialogs installs
 * it for a scope. The free functions set hooks or pass clicks, keys and characters on to the
 * framework.
 */
#include "framework/testing.h"

#include "framework/code_page.h"
#include "framework/dialog.h"
#include "framework/window_registry.h"
#include "framework/wnd.h"

void CScriptedCommonDialogs::QueueOpenFile(const std::string& strPath) { m_queue.emplace_back(strPath); }

// An entry without a value means Cancel, which keeps it distinct from a queued empty path.
void CScriptedCommonDialogs::QueueOpenCancel() { m_queue.emplace_back(std::nullopt); }

BOOL CScriptedCommonDialogs::GetOpenFileName(const OpenFileRequest& request, std::string& rstrPath)
{
    RecordedOpenDialog record;
    record.request = request;
    IWindowSystem* pSystem = AfxGetWindowSystem();
    // FALSE also when there is no owner or no window system to ask.
    record.bOwnerDisabled = request.hOwner != nullptr && pSystem != nullptr && !pSystem->IsWindowEnabled(request.hOwner);
    // Recorded before the queue is consulted, so cancelled dialogs are listed too.
    m_openDialogs.push_back(record);
    if (m_queue.empty())
        return FALSE;
    std::optional<std::string> answer = m_queue.front();
    m_queue.pop_front();
    if (!answer)
        return FALSE;
    rstrPath = *answer;
    return TRUE;
}

int CScriptedCommonDialogs::MessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption, UINT nType)
{
    RecordedMessageBox record;
    record.strText = strText;
    record.strCaption = strCaption;
    record.nType = nType;
    record.hOwner = hOwner;
    IWindowSystem* pSystem = AfxGetWindowSystem();
    record.bOwnerDisabled = hOwner != nullptr && pSystem != nullptr && !pSystem->IsWindowEnabled(hOwner);
    m_messages.push_back(record);
    if (m_onMessageBox)
        m_onMessageBox(m_messages.back());
    return IDOK;
}

CScopedCommonDialogs::CScopedCommonDialogs() : m_pPrevious(AfxSetCommonDialogs(&m_dialogs)) {}

// Nested scopes must end in reverse order, since each puts back what it replaced.
CScopedCommonDialogs::~CScopedCommonDialogs() { AfxSetCommonDialogs(m_pPrevious); }

void AfxSetPopupMenuHook(std::function<void(CMenu&)> hook) { AfxPopupMenuHook() = std::move(hook); }

void AfxSetDrawIconHook(std::function<void(HWND, int, int, HICON)> hook) { AfxDrawIconHook() = std::move(hook); }

void AfxClickButton(CWnd* pDlg, int nID)
{
    if (pDlg == nullptr)
        return;
    if (CWnd* pButton = pDlg->GetDlgItem(nID))
        AfxNotifyButtonClicked(pButton->m_hWnd);
}

void AfxPressKey(CWnd* pWnd, UINT nVirtKey, UINT nModifiers)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr)
        return;
    HWND hTarget = pWnd ? pWnd->m_hWnd : nullptr;
    WindowRecord* pRecord = AfxFindWindowRecord(hTarget);
    // Keys for a dialog go to its focused control. If the focus is outside this dialog, the dialog
    // itself stays the target.
    if (pRecord != nullptr && pRecord->kind == WindowKind::Dialog)
    {
        HWND hFocus = pSystem->GetFocus();
        if (hFocus != nullptr && AfxGetDialogOf(hFocus) == hTarget)
            hTarget = hFocus;
    }
    pSystem->SendKey(hTarget, nVirtKey, nModifiers);
}

void AfxTypeText(CWnd* pEdit, const char* pszText)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr || pEdit == nullptr || pszText == nullptr)
        return;
    // Sent by UTF-16 code unit, so a character stored as a surrogate pair takes two calls.
    for (char16_t ch : AfxToUtf16(pszText))
        pSystem->SendChar(pEdit->m_hWnd, ch);
}
