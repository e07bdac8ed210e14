/*
 * Works out where the focus, the default button's look and a radio check go among a dialog's
 * controls, using the registry's records and the window system's live visible and enabled states.
 * Groups are recomputed on each call from the parent's child list and the WS_GROUP bits, and Tab,
 * the arrow keys and radio checks all build on that result. The searches return a handle and move
 * nothing; AfxDialogSetFocus applies one, setting the focus first and then refreshing the button
 * look. That look is held both in the record's style bits and in the window system, so the two are
 * changed together.
 */
#include "framework/dialogs/dialog_navigation.h"

#include "framework/core/window_registry.h"

#include <algorithm>

namespace {

// The list is a copy, so the caller's loop does not depend on the parent's record. A window
// without a registered parent gets an empty one.
std::vector<HWND> SiblingsOf(const WindowRecord& record)
{
    WindowRecord* pParent = AfxFindWindowRecord(record.hParent);
    return pParent ? pParent->vecChildren : std::vector<HWND>{};
}

// Without a window system no control counts as usable, so the searches below find no candidate.
bool IsUsable(HWND hWnd)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    return pSystem != nullptr && pSystem->IsWindowVisible(hWnd) && pSystem->IsWindowEnabled(hWnd);
}

// An unregistered handle has style 0, so it neither starts a group nor counts as a tab stop.
DWORD StyleOf(HWND hWnd)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    return pRecord ? pRecord->dwStyle : 0;
}

}  // namespace

std::vector<HWND> AfxGetDialogGroup(HWND hCtrl)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hCtrl);
    if (pRecord == nullptr)
    {
        return {};
    }
    std::vector<HWND> vecSiblings = SiblingsOf(*pRecord);
    size_t nIndex = 0;
    while (nIndex < vecSiblings.size() && vecSiblings[nIndex] != hCtrl)
    {
        ++nIndex;
    }
    // A control that no registered parent lists is a group of its own.
    if (nIndex == vecSiblings.size())
    {
        return {hCtrl};
    }
    // The control's own WS_GROUP is tested first, so a control that starts a group stays its first
    // member. With six siblings 0 to 5, WS_GROUP on 1 and 4, and control 2, nStart goes from 2 to
    // 1 and nEnd from 3 to 4, which gives 1, 2 and 3.
    size_t nStart = nIndex;
    while (nStart > 0 && !(StyleOf(vecSiblings[nStart]) & WS_GROUP))
    {
        --nStart;
    }
    // Starts one past the control, or its own WS_GROUP would end the group at once.
    size_t nEnd = nIndex + 1;
    while (nEnd < vecSiblings.size() && !(StyleOf(vecSiblings[nEnd]) & WS_GROUP))
    {
        ++nEnd;
    }
    return std::vector<HWND>(vecSiblings.begin() + static_cast<std::ptrdiff_t>(nStart),
                             vecSiblings.begin() + static_cast<std::ptrdiff_t>(nEnd));
}

HWND AfxGetNextTabStop(HWND hDlg, HWND hFrom, bool bPrevious)
{
    WindowRecord* pDlg = AfxFindWindowRecord(hDlg);
    if (pDlg == nullptr || pDlg->vecChildren.empty())
    {
        return nullptr;
    }
    const std::vector<HWND>& vec = pDlg->vecChildren;
    const int n = static_cast<int>(vec.size());
    // Stays -1 when hFrom is nullptr or not a direct child of the dialog; the search then begins
    // at the first control, or at the last when going backwards.
    int nFrom = -1;
    for (int i = 0; i < n; ++i)
    {
        if (vec[static_cast<size_t>(i)] == hFrom)
        {
            nFrom = i;
        }
    }
    // Tab leaves a radio group: its other buttons are not stops on the way.
    std::vector<HWND> vecFromGroup;
    if (WindowRecord* pFrom = AfxFindWindowRecord(hFrom);
        pFrom != nullptr && pFrom->kind == WindowKind::RadioButton)
    {
        vecFromGroup = AfxGetDialogGroup(hFrom);
    }
    // Runs to n, not n - 1, so that hFrom itself is tried last and is the result when it is the
    // only stop.
    for (int nStep = 1; nStep <= n; ++nStep)
    {
        int i;
        if (nFrom < 0)
        {
            i = bPrevious ? n - nStep : nStep - 1;
        }
        else
        {
            // The remainder of a negative number is negative in C++, hence the added n. With n =
            // 5, nFrom = 1 and three steps back, -2 % 5 is -2, and (-2 + 5) % 5 gives 3.
            i = ((bPrevious ? nFrom - nStep : nFrom + nStep) % n + n) % n;
        }
        HWND hCandidate = vec[static_cast<size_t>(i)];
        if (!(StyleOf(hCandidate) & WS_TABSTOP) || !IsUsable(hCandidate))
        {
            continue;
        }
        WindowRecord* pCandidate = AfxFindWindowRecord(hCandidate);
        if (pCandidate->kind == WindowKind::RadioButton && hCandidate != hFrom &&
            std::find(vecFromGroup.begin(), vecFromGroup.end(), hCandidate) != vecFromGroup.end())
        {
            continue;
        }
        // The checked button is taken even when it lacks WS_TABSTOP itself. If it is hidden or
        // disabled, or none is checked, the candidate stands. IsUsable has already succeeded here,
        // so there is a window system to ask.
        if (pCandidate->kind == WindowKind::RadioButton)
        {
            IWindowSystem* pSystem = AfxGetWindowSystem();
            for (HWND hMember : AfxGetDialogGroup(hCandidate))
            {
                WindowRecord* pMember = AfxFindWindowRecord(hMember);
                if (pMember->kind == WindowKind::RadioButton && pSystem->GetCheck(hMember) &&
                    IsUsable(hMember))
                {
                    return hMember;
                }
            }
        }
        return hCandidate;
    }
    return nullptr;
}

HWND AfxGetNextGroupItem(HWND hCtrl, bool bPrevious)
{
    std::vector<HWND> vecGroup = AfxGetDialogGroup(hCtrl);
    const int n = static_cast<int>(vecGroup.size());
    int nFrom = 0;
    for (int i = 0; i < n; ++i)
    {
        if (vecGroup[static_cast<size_t>(i)] == hCtrl)
        {
            nFrom = i;
        }
    }
    // Ends before coming round to hCtrl, which is the result when no other member qualifies. The
    // empty group of an unregistered control skips the loop and gives hCtrl too.
    for (int nStep = 1; nStep < n; ++nStep)
    {
        int i = ((bPrevious ? nFrom - nStep : nFrom + nStep) % n + n) % n;
        HWND hCandidate = vecGroup[static_cast<size_t>(i)];
        WindowRecord* pCandidate = AfxFindWindowRecord(hCandidate);
        // These kinds can be visible and enabled, so IsUsable alone would let the arrow keys stop
        // on them.
        if (pCandidate->kind == WindowKind::StaticText ||
            pCandidate->kind == WindowKind::GroupBox || pCandidate->kind == WindowKind::StaticIcon)
        {
            continue;
        }
        if (IsUsable(hCandidate))
        {
            return hCandidate;
        }
    }
    return hCtrl;
}

void AfxDialogSetFocus(HWND hCtrl)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pRecord = AfxFindWindowRecord(hCtrl);
    if (pSystem == nullptr || pRecord == nullptr)
    {
        return;
    }
    pSystem->SetFocus(hCtrl);
    if (pRecord->kind == WindowKind::Edit)
    {
        pSystem->SelectAllText(hCtrl);
    }
    // Needed for every kind of control: moving from a push button to an edit box must hand the
    // look back to the dialog's default button.
    AfxUpdateDefaultButtonLook(hCtrl);
}

HWND AfxGetDefaultLookButton(HWND hDlg, HWND hFocus)
{
    WindowRecord* pDlg = AfxFindWindowRecord(hDlg);
    if (pDlg == nullptr || pDlg->kind != WindowKind::Dialog)
    {
        return nullptr;
    }
    WindowRecord* pFocus = AfxFindWindowRecord(hFocus);
    if (pFocus != nullptr && pFocus->hParent == hDlg && pFocus->kind == WindowKind::PushButton)
    {
        return hFocus;
    }
    // Asked by message, so the dialog's window procedure decides the answer. The high word says
    // whether there is a default ID and the low word holds it.
    const LRESULT lDef = AfxCallWindowProc(hDlg, DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<UINT_PTR>(lDef)) != DC_HASDEFID)
    {
        return nullptr;
    }
    const int nDefID = LOWORD(static_cast<UINT_PTR>(lDef));
    for (HWND hChild : pDlg->vecChildren)
    {
        WindowRecord* pChild = AfxFindWindowRecord(hChild);
        if (pChild != nullptr && pChild->nID == nDefID && pChild->kind == WindowKind::PushButton)
        {
            return hChild;
        }
    }
    return nullptr;
}

void AfxUpdateDefaultButtonLook(HWND hFocus)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    const HWND hDlg = AfxGetDialogOf(hFocus);
    WindowRecord* pDlg = AfxFindWindowRecord(hDlg);
    if (pSystem == nullptr || pDlg == nullptr)
    {
        return;
    }
    const HWND hDefault = AfxGetDefaultLookButton(hDlg, hFocus);
    // Loops over a copy and looks each child up again, so the loop does not rely on the live list
    // while the window system is being called.
    for (HWND hChild : std::vector<HWND>(pDlg->vecChildren))
    {
        WindowRecord* pChild = AfxFindWindowRecord(hChild);
        if (pChild == nullptr || pChild->kind != WindowKind::PushButton)
        {
            continue;
        }
        const bool bDefault = hChild == hDefault;
        // A button whose look is already right is left alone, so the window system is called only
        // for a change.
        if (((pChild->dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON) == bDefault)
        {
            continue;
        }
        // Only the button type bits are replaced; WS_TABSTOP, WS_GROUP and the other style bits
        // must survive, since the searches above read them.
        pChild->dwStyle = (pChild->dwStyle & ~static_cast<DWORD>(BS_TYPEMASK)) |
                          (bDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        pSystem->SetDefaultButtonLook(hChild, bDefault);
    }
}

void AfxShowFocusCues(HWND hDlg)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pDlg = AfxFindWindowRecord(hDlg);
    if (pSystem == nullptr || pDlg == nullptr || pDlg->kind != WindowKind::Dialog ||
        pDlg->bFocusCues)
    {
        return;
    }
    // Set before the call, so a nested call made from within ShowFocusCues returns at the test
    // above.
    pDlg->bFocusCues = true;
    pSystem->ShowFocusCues(hDlg);
}

void AfxCheckRadioInGroup(HWND hRadio)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr)
    {
        return;
    }
    // Goes in child order, so the group can briefly have no check or two: moving the check from
    // the first button to the third clears the first before the third is set.
    for (HWND hMember : AfxGetDialogGroup(hRadio))
    {
        WindowRecord* pMember = AfxFindWindowRecord(hMember);
        if (pMember->kind == WindowKind::RadioButton)
        {
            pSystem->SetCheck(hMember, hMember == hRadio);
        }
    }
}
