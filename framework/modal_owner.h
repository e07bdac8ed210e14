// The owner of a modal window: which window it is, and keeping it disabled while the modal
// window is open, as the window system's modal dialogs and message boxes expect.
#ifndef FRAMEWORK_MODAL_OWNER_H
#define FRAMEWORK_MODAL_OWNER_H

#include "framework/win_types.h"

class CWnd;

// The owner of a modal window opened for pParentWnd: the dialog that pParentWnd is or belongs
// to. Without a parent (or one whose window is gone), the application's main window when it
// exists and is a dialog; else nullptr.
HWND AfxModalOwnerOf(CWnd* pParentWnd);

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

#endif
