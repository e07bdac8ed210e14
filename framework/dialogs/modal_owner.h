// The owner of a modal window, kept disabled while the modal window is open, as the window
// system's modal dialogs and message boxes expect. CWnd::GetModalOwner chooses the owner.
#ifndef FRAMEWORK_DIALOGS_MODAL_OWNER_H
#define FRAMEWORK_DIALOGS_MODAL_OWNER_H

#include "framework/core/win_types.h"

// Disables the owner of a modal window for its lifetime: on construction when the owner is
// enabled; on destruction it enables it again (only if it disabled it) and activates it.
class CModalOwnerGuard
{
public:
    explicit CModalOwnerGuard(HWND hOwner);
    ~CModalOwnerGuard();
    CModalOwnerGuard(const CModalOwnerGuard&) = delete;
    CModalOwnerGuard& operator=(const CModalOwnerGuard&) = delete;

private:
    HWND m_hOwner;
    bool m_bDisabled = false;
};

#endif  // FRAMEWORK_DIALOGS_MODAL_OWNER_H
