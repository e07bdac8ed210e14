/*
 * Chooses the window that a modal window should disable, and keeps it disabled for the guard's
 * lifetime. The guard enables the owner only if it disabled it itself, and touches it at the end
 * only while it is still registered.
 */
#include "framework/modal_owner.h"

#include "framework/winapp.h"
#include "framework/window_registry.h"
#include "framework/window_system.h"
#include "framework/wnd.h"

HWND AfxModalOwnerOf(CWnd* pParentWnd)
{
    if (pParentWnd != nullptr && pParentWnd->m_hWnd != nullptr)
    {
        HWND hDialog = AfxGetDialogOf(pParentWnd->m_hWnd);
        // A parent that belongs to no dialog is the owner itself.
        return hDialog ? hDialog : pParentWnd->m_hWnd;
    }
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || pMain->m_hWnd == nullptr)
        return nullptr;
    WindowRecord* pRecord = AfxFindWindowRecord(pMain->m_hWnd);
    if (pRecord == nullptr || pRecord->kind != WindowKind::Dialog)
        return nullptr;
    return pMain->m_hWnd;
}

CModalOwnerGuard::CModalOwnerGuard(HWND hOwner) : m_hOwner(hOwner)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem != nullptr && AfxFindWindowRecord(hOwner) != nullptr && pSystem->IsWindowEnabled(hOwner))
    {
        pSystem->EnableWindow(hOwner, false);
        m_bDisabled = true;
    }
}

CModalOwnerGuard::~CModalOwnerGuard()
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr || AfxFindWindowRecord(m_hOwner) == nullptr)
        return;
    // Enabling comes before activation, so that the owner can take input once it is active.
    if (m_bDisabled)
        pSystem->EnableWindow(m_hOwner, true);
    if (pSystem->IsWindowVisible(m_hOwner))
        pSystem->ActivateWindow(m_hOwner);
}
