/*
 * Turns calls on a CWnd into lookups in the core's window records and calls on the started window
 * system, with the handle m_hWnd as the link between them. FromHandle, Attach and Detach keep the
 * object's handle and the record's pWnd in step, and FromHandle makes a temporary wrapper for a
 * window that has no object. Messages sent through SendMessage go to the window's procedure, and
 * Default picks up their parameters again from the stack of current messages. DestroyWindowTree
 * undoes all of this in a fixed order, children first. Without a window, calls do nothing and give
 * an empty or zero result.
 */
#include "framework/core/wnd.h"

#include "framework/controls/menu.h"
#include "framework/controls/system_menu.h"
#include "framework/core/code_page.h"
#include "framework/core/winapp.h"
#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"
#include "framework/dialogs/common_dialogs.h"
#include "framework/dialogs/data_exchange.h"
#include "framework/dialogs/dialog_layout.h"
#include "framework/dialogs/dialog_navigation.h"

#include <new>

namespace {

// The window system, when there is one and hWnd is a window of the core's record; null
// otherwise, and a call on the window then does nothing. ppRecord, when given, receives the
// window's record (null with the system).
IWindowSystem* SystemOfWindow(HWND hWnd, WindowRecord** ppRecord = nullptr)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    // The record is looked up only when a system runs, so system and record are either both set or
    // both null. Callers rely on this: they test the system alone and then use the record.
    WindowRecord* pRecord = pSystem != nullptr ? AfxFindWindowRecord(hWnd) : nullptr;
    if (ppRecord != nullptr)
    {
        *ppRecord = pRecord;
    }
    return pRecord != nullptr ? pSystem : nullptr;
}

// Destroys a window and the controls below it: children, the backend's window, the entry in the
// parent's list, the object's handle, the record, and last the object's own clean-up. The record
// must stay until everything read from it has been used.
void DestroyWindowTree(HWND hWnd)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    if (pRecord == nullptr || pRecord->bDestroying)
    {
        return;
    }
    // Set before any other call, so that a nested request to destroy the same window returns at
    // once.
    pRecord->bDestroying = true;
    // A copy, because each child removes itself from this record's vecChildren while the loop
    // runs.
    std::vector<HWND> vecChildren = pRecord->vecChildren;
    for (HWND hChild : vecChildren)
    {
        DestroyWindowTree(hChild);
    }
    if (IWindowSystem* pSystem = AfxGetWindowSystem())
    {
        pSystem->DestroyWindow(hWnd);
    }
    if (WindowRecord* pParent = AfxFindWindowRecord(pRecord->hParent))
    {
        auto& vec = pParent->vecChildren;
        for (auto it = vec.begin(); it != vec.end(); ++it)
        {
            if (*it == hWnd)
            {
                vec.erase(it);
                break;
            }
        }
    }
    CWnd* pWnd = pRecord->pWnd;
    // Takes ownership of a temporary wrapper, so it is freed even if a later step throws; a
    // permanent object belongs to the program and is not deleted here.
    std::unique_ptr<CWnd> pTemporary(pRecord->bTemporaryWnd ? pWnd : nullptr);
    if (pWnd != nullptr)
    {
        // With the handle cleared, the destructor of the wrapper does not try to destroy the
        // window a second time.
        pWnd->m_hWnd = nullptr;
    }
    CWinApp* pApp = AfxGetApp();
    // Compared while the record and object still exist. Losing the main window ends the
    // application's message loop with exit code 0.
    bool bMainWindow = pApp != nullptr && pWnd != nullptr && pApp->m_pMainWnd == pWnd;
    if (bMainWindow)
    {
        pApp->m_pMainWnd = nullptr;
        if (IWindowSystem* pSystem = AfxGetWindowSystem())
        {
            pSystem->QuitMessageLoop(0);
        }
    }
    // pRecord is invalid from here on; only the copied pointers may be used.
    AfxRemoveWindowRecord(hWnd);
    if (pTemporary)
    {
        pTemporary.reset();
    }
    else if (pWnd != nullptr)
    {
        // Runs for permanent objects only, when the handle is already null and FromHandle no
        // longer finds the window.
        pWnd->PostNcDestroy();
    }
}

}  // namespace

// An object that still holds a handle takes its window with it. Code that wants the window to live
// on must call Detach first.
CWnd::~CWnd()
{
    if (m_hWnd != nullptr)
    {
        DestroyWindow();
    }
}

const MessageMap* CWnd::GetThisMessageMap()
{
    // Has no entries of its own and chains to CCmdTarget's map, where a search goes on. Built on
    // the first call and shared by all objects.
    static const MessageMap map{CCmdTarget::GetThisMessageMap(), {}};
    return &map;
}

const MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Gives the one object that stands for the window, permanent or temporary, or nullptr for an
// unknown handle. A new wrapper is stored in the record, so repeated calls return the same pointer
// until Attach, Detach or the window's destruction ends that link.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    if (pRecord == nullptr)
    {
        return nullptr;
    }
    if (pRecord->pWnd == nullptr)
    {
        auto pTemporary = std::make_unique<CWnd>();
        pTemporary->m_hWnd = hWnd;
        // The record now answers for the wrapper through a raw pointer; bTemporaryWnd is what
        // tells DestroyWindowTree and Attach to delete it.
        pRecord->pWnd = pTemporary.release();
        pRecord->bTemporaryWnd = true;
    }
    return pRecord->pWnd;
}

// Picks the window that a modal dialog should be owned by. A control given as parent is replaced
// by its dialog; without a usable parent the main window serves, but only if it is a dialog.
// Otherwise the result is nullptr, meaning no owner.
HWND CWnd::GetModalOwner(CWnd* pParentWnd)
{
    if (pParentWnd != nullptr && pParentWnd->m_hWnd != nullptr)
    {
        HWND hDialog = AfxGetDialogOf(pParentWnd->m_hWnd);
        return hDialog ? hDialog : pParentWnd->m_hWnd;
    }
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || pMain->m_hWnd == nullptr)
    {
        return nullptr;
    }
    WindowRecord* pRecord = AfxFindWindowRecord(pMain->m_hWnd);
    if (pRecord == nullptr || pRecord->kind != WindowKind::Dialog)
    {
        return nullptr;
    }
    return pMain->m_hWnd;
}

// Links this object to an existing window. It fails when the window is unknown, when this object
// already has a window, or when another permanent object holds the window; a temporary wrapper
// gives way. Pointers to that wrapper from earlier FromHandle or GetDlgItem calls are dangling
// afterwards.
BOOL CWnd::Attach(HWND hWnd)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    if (pRecord == nullptr || m_hWnd != nullptr)
    {
        return FALSE;
    }
    if (pRecord->pWnd != nullptr && !pRecord->bTemporaryWnd)
    {
        return FALSE;
    }
    if (pRecord->bTemporaryWnd)
    {
        // The wrapper must not destroy the window it stood for.
        std::unique_ptr<CWnd> pTemporary(pRecord->pWnd);
        pTemporary->m_hWnd = nullptr;
        pRecord->pWnd = nullptr;
        pRecord->bTemporaryWnd = false;
    }
    pRecord->pWnd = this;
    m_hWnd = hWnd;
    return TRUE;
}

// Breaks the link in both directions and returns the handle, leaving the window alive. The record
// is changed only if it points to this very object.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (WindowRecord* pRecord = AfxFindWindowRecord(hWnd))
    {
        if (pRecord->pWnd == this)
        {
            pRecord->pWnd = nullptr;
            pRecord->bTemporaryWnd = false;
        }
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr)
    {
        return FALSE;
    }
    // GetDlgItem may create a temporary wrapper, which Attach then deletes. Only the handle,
    // passed by value, is used after that, so pItem must not be touched once Attach has run.
    CWnd* pItem = pParent->GetDlgItem(static_cast<int>(nID));
    return pItem != nullptr && Attach(pItem->m_hWnd);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
    {
        return FALSE;
    }
    DestroyWindowTree(m_hWnd);
    m_hWnd = nullptr;
    return TRUE;
}

// Searches the direct children in their stored order, so of two controls with the same id the
// first one is returned. The result may be a temporary wrapper.
CWnd* CWnd::GetDlgItem(int nID) const
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    if (pRecord == nullptr)
    {
        return nullptr;
    }
    for (HWND hChild : pRecord->vecChildren)
    {
        WindowRecord* pChild = AfxFindWindowRecord(hChild);
        if (pChild != nullptr && pChild->nID == nID)
        {
            return FromHandle(hChild);
        }
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    return pRecord ? pRecord->nID : 0;
}

CWnd* CWnd::GetOwner() const
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    return pRecord ? FromHandle(pRecord->hOwner) : nullptr;
}

// Goes through the window's procedure as WM_SETICON, whose result is the previous icon of that
// size.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    if (pRecord == nullptr)
    {
        return nullptr;
    }
    return bBigIcon ? pRecord->hIconBig : pRecord->hIconSmall;
}

BOOL CWnd::IsIconic() const
{
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd);
    return pSystem && pSystem->IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const
{
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd);
    return pSystem && pSystem->IsZoomed(m_hWnd);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd);
    if (pSystem == nullptr)
    {
        return;
    }
    // The backend gives the client area for top-level windows too, so its size is all that is
    // needed: (100, 50, 400, 250) becomes (0, 0, 300, 200).
    RECT rc = pSystem->GetWindowRect(m_hWnd);
    *lpRect = RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top};
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    WindowRecord* pRecord = nullptr;
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd, &pRecord);
    if (pSystem == nullptr)
    {
        return;
    }
    CRect rc = pSystem->GetWindowRect(m_hWnd);
    if (pRecord->hParent != nullptr)
    {
        CRect rcParent;
        // A control's rectangle is relative to its parent's client area, so the parent's screen
        // origin is added, recursively for nested parents. With the parent at (100, 50), a control
        // at (10, 20, 90, 44) yields (110, 70, 190, 94).
        FromHandle(pRecord->hParent)->GetWindowRect(&rcParent);
        rc.OffsetRect(rcParent.left, rcParent.top);
    }
    *lpRect = rc;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    WindowRecord* pRecord = nullptr;
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd, &pRecord);
    if (pSystem == nullptr || pRecord->hParent != nullptr)
    {
        return;
    }
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : pRecord->hOwner;
    // A hidden or minimised owner has no useful place on the screen, so the window is centred in
    // the work area instead.
    if (hCenter != nullptr && (!pSystem->IsWindowVisible(hCenter) || pSystem->IsIconic(hCenter)))
    {
        hCenter = nullptr;
    }
    // The work area comes from the screen of the owner, or from the window's own screen when there
    // is none to centre on.
    RECT rcWork = pSystem->GetWorkArea(hCenter ? hCenter : m_hWnd);
    RECT rcCenter = hCenter ? pSystem->GetWindowRect(hCenter) : rcWork;
    RECT rc = AfxCenterRect(pSystem->GetWindowRect(m_hWnd), rcCenter, rcWork);
    pSystem->SetWindowRect(m_hWnd, rc);
}

DWORD CWnd::GetStyle() const
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    if (pRecord == nullptr)
    {
        return 0;
    }
    // These four bits change while the window lives, so the values recorded at creation are
    // dropped and asked for again below. Without a started window system they stay clear.
    DWORD dwStyle = pRecord->dwStyle &
                    ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    if (IWindowSystem* pSystem = AfxGetWindowSystem())
    {
        if (pSystem->IsWindowVisible(m_hWnd))
        {
            dwStyle |= WS_VISIBLE;
        }
        if (!pSystem->IsWindowEnabled(m_hWnd))
        {
            dwStyle |= WS_DISABLED;
        }
        // Only top-level windows can be minimised or maximised, so controls are not asked.
        if (pRecord->hParent == nullptr && pSystem->IsIconic(m_hWnd))
        {
            dwStyle |= WS_MINIMIZE;
        }
        if (pRecord->hParent == nullptr && pSystem->IsZoomed(m_hWnd))
        {
            dwStyle |= WS_MAXIMIZE;
        }
    }
    return dwStyle;
}

DWORD CWnd::GetExStyle() const
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    return pRecord ? pRecord->dwExStyle : 0;
}

// Passes on the message being handled with the parameters it arrived with, even if the handler
// received them in unpacked form.
LRESULT CWnd::Default()
{
    auto& vec = AfxCurrentMessages();
    // Searched from the innermost entry outwards, because a handler may have sent messages to
    // other windows. If this window handles WM_COMMAND and another window's handler calls Default
    // on it, the WM_COMMAND entry is still found.
    for (auto it = vec.rbegin(); it != vec.rend(); ++it)
    {
        if (it->hWnd == m_hWnd)
        {
            return DefWindowProc(it->message, it->wParam, it->lParam);
        }
    }
    return 0;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return AfxCallWindowProc(m_hWnd, message, wParam, lParam);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    if (pRecord == nullptr)
    {
        return nullptr;
    }
    if (bRevert)
    {
        // The window system's own menu is the standard one again.
        if (pRecord->pSystemMenu)
        {
            pRecord->pSystemMenu.reset();
            if (IWindowSystem* pSystem = AfxGetWindowSystem())
            {
                pSystem->SetSystemMenu(m_hWnd, {});
            }
        }
        // Reverting gives no menu object; a later call without bRevert asks for the window's copy
        // again.
        return nullptr;
    }
    return AfxGetSystemMenuOf(*pRecord);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    std::string strCaption = lpszCaption ? lpszCaption : AfxGetAppName();
    return AfxShowMessageBox(m_hWnd, lpszText ? lpszText : "", strCaption, nType);
}

// Runs DoDataExchange in the given direction. A CUserException means that the exchange was refused
// and the user has been told, so it becomes FALSE without a message; exceptions other than this
// and std::bad_alloc pass to the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        DoDataExchange(&dx);
        return TRUE;
    }
    catch (const CUserException&)
    {
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        // The exchange is abandoned; the members already exchanged keep their values.
        CString strMessage;
        strMessage.LoadString(AFX_IDP_FAILED_MEMORY_ALLOC);
        if (CWinApp* pApp = AfxGetApp())
        {
            // Goes through the application object when there is one, so that its own DoMessageBox
            // is used.
            pApp->DoMessageBox(strMessage, MB_ICONEXCLAMATION, AFX_IDP_FAILED_MEMORY_ALLOC, this);
        }
        else
        {
            AfxShowMessageBox(m_hWnd, strMessage.Str(), AfxGetAppName(),
                              MB_OK | MB_ICONEXCLAMATION);
        }
        return FALSE;
    }
}

void CWnd::DoDataExchange(CDataExchange*) {}

// The parameters are ignored because Default takes them from the current message; called outside a
// message it does nothing and returns 0.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

void CWnd::OnPaint() { Default(); }

void CWnd::GetWindowText(CString& rString) const
{
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd);
    if (pSystem == nullptr)
    {
        rString.Empty();
        return;
    }
    rString = AfxFromUtf16(pSystem->GetText(m_hWnd));
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // Sent as a message rather than straight to the backend, so that the window's procedure sees
    // the change. A null text is sent as an empty one.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* pItem = GetDlgItem(nID))
    {
        pItem->SetWindowText(lpszString);
    }
}

// A missing control gives an empty string and 0, the same result as a control without text.
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* pItem = GetDlgItem(nID))
    {
        pItem->GetWindowText(rString);
    }
    return rString.GetLength();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd);
    if (pSystem == nullptr)
    {
        return FALSE;
    }
    // Read before the change: the return value is TRUE when the window was disabled until now, not
    // whether the call succeeded.
    BOOL bWasDisabled = !pSystem->IsWindowEnabled(m_hWnd);
    pSystem->EnableWindow(m_hWnd, bEnable != FALSE);
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd);
    return pSystem && pSystem->IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsWindowVisible() const
{
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd);
    return pSystem && pSystem->IsWindowVisible(m_hWnd);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    IWindowSystem* pSystem = SystemOfWindow(m_hWnd);
    if (pSystem == nullptr)
    {
        return FALSE;
    }
    // Read before the change, since the result tells whether the window was visible earlier.
    BOOL bWasVisible = pSystem->IsWindowVisible(m_hWnd);
    pSystem->ShowWindow(m_hWnd, nCmdShow);
    return bWasVisible;
}

CWnd* CWnd::SetFocus()
{
    // Must be asked before the focus moves, or it would name this window itself.
    CWnd* pPrevious = GetFocus();
    if (IWindowSystem* pSystem = SystemOfWindow(m_hWnd))
    {
        pSystem->SetFocus(m_hWnd);
        AfxUpdateDefaultButtonLook(m_hWnd);
    }
    return pPrevious;
}

// Does not look the handle up, since any thread may call this and the window records belong to the
// interface thread. TRUE means handed to the backend, not delivered; a window gone by delivery
// time simply misses the message.
BOOL AfxPostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr)
    {
        return FALSE;
    }
    pSystem->PostToWindow(hWnd, message, wParam, lParam);
    return TRUE;
}

CWnd* CWnd::GetFocus()
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    // When none of the framework's windows has the focus, the handle is null and FromHandle turns
    // it into nullptr.
    return pSystem ? FromHandle(pSystem->GetFocus()) : nullptr;
}

void CWnd::CheckDlgButton(int nID, UINT nCheck)
{
    CWnd* pItem = GetDlgItem(nID);
    if (IWindowSystem* pSystem = AfxGetWindowSystem(); pSystem != nullptr && pItem != nullptr)
    {
        // BST_CHECKED sets the mark and every other value clears it. This goes straight to the
        // backend, so the core sends no WM_COMMAND for it.
        pSystem->SetCheck(pItem->m_hWnd, nCheck == BST_CHECKED);
    }
}

UINT CWnd::IsDlgButtonChecked(int nID) const
{
    CWnd* pItem = GetDlgItem(nID);
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pItem == nullptr || pSystem == nullptr)
    {
        return BST_UNCHECKED;
    }
    // The backend knows two states only, so the answer is either BST_CHECKED or BST_UNCHECKED; a
    // missing control counts as unchecked.
    return pSystem->GetCheck(pItem->m_hWnd) ? BST_CHECKED : BST_UNCHECKED;
}
