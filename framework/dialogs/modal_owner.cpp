/*
 * Keeps a modal window's owner disabled for the guard's lifetime, and looks the owner up again at
 * the end because it may have been destroyed meanwhile.
 */
#include "framework/dialogs/modal_owner.h"

#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"

CModalOwnerGuard::CModalOwnerGuard(HWND hOwner)
    : m_hOwner(hOwner)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem != nullptr && AfxFindWindowRecord(hOwner) != nullptr &&
        pSystem->IsWindowEnabled(hOwner))
    {
        pSystem->EnableWindow(hOwner, false);
        // Stays false when the owner was already disabled, so an inner guard leaves the enabling
        // to the outer one.
        m_bDisabled = true;
    }
}

CModalOwnerGuard::~CModalOwnerGuard()
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr || AfxFindWindowRecord(m_hOwner) == nullptr)
    {
        return;
    }
    if (m_bDisabled)
    {
        pSystem->EnableWindow(m_hOwner, true);
    }
    if (pSystem->IsWindowVisible(m_hOwner))
    {
        pSystem->ActivateWindow(m_hOwner);
    }
}
