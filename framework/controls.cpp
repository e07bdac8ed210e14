/*
 * Applies the dialog rules for radio groups, tab order, button clicks and up-down controls to the
 * window records and the window system. Group and tab searches walk the parent's child list, so
 * the order of that list and the WS_GROUP and WS_TABSTOP styles decide their results. A click
 * updates the check state and then tells the parent through WM_COMMAND. An up-down position is
 * held in the record and, with UDS_SETBUDDYINT, also in the buddy's text, which wins while it
 * reads as a number. The CSpinButtonCtrl methods pack and unpack message values in the layout
 * AfxUpDownDefProc uses.
 */
#include "framework/controls.h"

#include "framework/code_page.h"
#include "framework/spin_button_ctrl.h"
#include "framework/window_registry.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Returns a copy that includes the record's own window. Without a parent record the list is empty,
// which AfxGetDialogGroup turns into a group of one.
std::vector<HWND> SiblingsOf(const WindowRecord& record)
{
    WindowRecord* pParent = AfxFindWindowRecord(record.hParent);
    return pParent ? pParent->vecChildren : std::vector<HWND>{};
}

bool IsUsable(HWND hWnd)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    return pSystem != nullptr && pSystem->IsWindowVisible(hWnd) && pSystem->IsWindowEnabled(hWnd);
}

DWORD StyleOf(HWND hWnd)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    return pRecord ? pRecord->dwStyle : 0;
}

// The button type is a number in the masked bits, not a set of flags, so it has to be compared as
// a whole.
bool IsAutoRadio(const WindowRecord& record)
{
    return record.kind == WindowKind::RadioButton && (record.dwStyle & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// The buddy's text as the up-down control's position: decimal digits with an optional sign,
// blanks around them allowed; a number beyond the 32-bit range reads as the nearest bound, so
// that a step from it lands on the range's end. false when the text is not such a number.
bool ReadBuddyInt(HWND hBuddy, int& rnValue)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr || AfxFindWindowRecord(hBuddy) == nullptr)
        return false;
    std::string str = AfxFromUtf16(pSystem->GetWindowText(hBuddy));
    const char* p = str.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    char* pEnd = nullptr;
    long n = std::strtol(p, &pEnd, 10);
    // strtol leaves pEnd at p when it converts nothing, so empty or blank text is refused here
    // instead of reading as 0.
    if (pEnd == p)
        return false;
    while (*pEnd == ' ' || *pEnd == '\t')
        ++pEnd;
    // Anything left after the number refuses the whole text: "12 " gives 12, but "12a" and "1,000"
    // fail.
    if (*pEnd != '\0')
        return false;
    // Where long is 64 bits wide, this does the limiting; where it is 32 bits, strtol has already
    // done it. "3000000000" gives 2147483647 either way.
    rnValue = n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
    return true;
}

void WriteBuddyInt(const WindowRecord& record, int nValue)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr || !(record.dwStyle & UDS_SETBUDDYINT) || AfxFindWindowRecord(record.upDown.hBuddy) == nullptr)
        return;
    // The longest value, "-2147483648", takes 11 characters and the terminator.
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", nValue);
    pSystem->SetWindowText(record.upDown.hBuddy, AfxToUtf16(sz));
}

// Falls back to the stored nPos when the buddy's text cannot be read. *pbError is set to true in
// that case and otherwise left alone, so the caller must start it at false.
int CurrentPos(const WindowRecord& record, bool* pbError = nullptr)
{
    int nPos = record.upDown.nPos;
    if (record.dwStyle & UDS_SETBUDDYINT)
    {
        int nBuddy = 0;
        if (ReadBuddyInt(record.upDown.hBuddy, nBuddy))
            nPos = nBuddy;
        else if (pbError != nullptr)
            *pbError = true;
    }
    return nPos;
}

// The bounds may come in either order: 150 in a range from 100 down to 0 gives 100.
int ClampToRange(int nValue, int nLower, int nUpper)
{
    int nMin = nLower < nUpper ? nLower : nUpper;
    int nMax = nLower < nUpper ? nUpper : nLower;
    return nValue < nMin ? nMin : (nValue > nMax ? nMax : nValue);
}

}  // namespace

std::vector<HWND> AfxGetDialogGroup(HWND hCtrl)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hCtrl);
    if (pRecord == nullptr)
        return {};
    std::vector<HWND> vecSiblings = SiblingsOf(*pRecord);
    size_t nIndex = 0;
    while (nIndex < vecSiblings.size() && vecSiblings[nIndex] != hCtrl)
        ++nIndex;
    if (nIndex == vecSiblings.size())
        return {hCtrl};
    // With children A (WS_GROUP), B, C, D (WS_GROUP) and hCtrl = C, nStart goes back from 2 to 0
    // and nEnd stops at 3, giving A, B, C.
    size_t nStart = nIndex;
    while (nStart > 0 && !(StyleOf(vecSiblings[nStart]) & WS_GROUP))
        --nStart;
    // Starts after hCtrl, because a WS_GROUP on hCtrl itself opens its group and must not end it.
    size_t nEnd = nIndex + 1;
    while (nEnd < vecSiblings.size() && !(StyleOf(vecSiblings[nEnd]) & WS_GROUP))
        ++nEnd;
    return std::vector<HWND>(vecSiblings.begin() + static_cast<std::ptrdiff_t>(nStart),
                             vecSiblings.begin() + static_cast<std::ptrdiff_t>(nEnd));
}

HWND AfxGetNextTabStop(HWND hDlg, HWND hFrom, bool bPrevious)
{
    WindowRecord* pDlg = AfxFindWindowRecord(hDlg);
    if (pDlg == nullptr || pDlg->vecChildren.empty())
        return nullptr;
    const std::vector<HWND>& vec = pDlg->vecChildren;
    const int n = static_cast<int>(vec.size());
    // Stays -1 when hFrom is null or not in the child list; the search then begins at the first
    // child, or at the last one going backwards.
    int nFrom = -1;
    for (int i = 0; i < n; ++i)
    {
        if (vec[static_cast<size_t>(i)] == hFrom)
            nFrom = i;
    }
    // Tab leaves a radio group: its other buttons are not stops on the way.
    std::vector<HWND> vecFromGroup;
    if (WindowRecord* pFrom = AfxFindWindowRecord(hFrom); pFrom != nullptr && pFrom->kind == WindowKind::RadioButton)
        vecFromGroup = AfxGetDialogGroup(hFrom);
    // The n-th step comes back to hFrom, so a dialog whose only tab stop has the focus returns
    // that same control.
    for (int nStep = 1; nStep <= n; ++nStep)
    {
        int i;
        // The remainder of a negative number is negative in C++, hence the added n: going back
        // from 0 among 5 children, -1 % 5 is -1 and becomes 4.
        if (nFrom < 0)
            i = bPrevious ? n - nStep : nStep - 1;
        else
            i = ((bPrevious ? nFrom - nStep : nFrom + nStep) % n + n) % n;
        HWND hCandidate = vec[static_cast<size_t>(i)];
        // StyleOf gives 0 without a record and IsUsable gives false without a window system, so
        // neither pointer fetched below can be null.
        if (!(StyleOf(hCandidate) & WS_TABSTOP) || !IsUsable(hCandidate))
            continue;
        WindowRecord* pCandidate = AfxFindWindowRecord(hCandidate);
        if (pCandidate->kind == WindowKind::RadioButton && hCandidate != hFrom &&
            std::find(vecFromGroup.begin(), vecFromGroup.end(), hCandidate) != vecFromGroup.end())
            continue;
        // The checked button is taken even if it lacks WS_TABSTOP itself; it only has to be
        // visible and enabled.
        if (pCandidate->kind == WindowKind::RadioButton)
        {
            IWindowSystem* pSystem = AfxGetWindowSystem();
            for (HWND hMember : AfxGetDialogGroup(hCandidate))
            {
                WindowRecord* pMember = AfxFindWindowRecord(hMember);
                if (pMember->kind == WindowKind::RadioButton && pSystem->GetCheck(hMember) && IsUsable(hMember))
                    return hMember;
            }
        }
        return hCandidate;
    }
    return nullptr;
}

// Tries the other members and falls back to hCtrl, untested, when none qualifies. A handle without
// a record has an empty group and also comes back unchanged.
HWND AfxGetNextGroupItem(HWND hCtrl, bool bPrevious)
{
    std::vector<HWND> vecGroup = AfxGetDialogGroup(hCtrl);
    const int n = static_cast<int>(vecGroup.size());
    int nFrom = 0;
    for (int i = 0; i < n; ++i)
    {
        if (vecGroup[static_cast<size_t>(i)] == hCtrl)
            nFrom = i;
    }
    for (int nStep = 1; nStep < n; ++nStep)
    {
        int i = ((bPrevious ? nFrom - nStep : nFrom + nStep) % n + n) % n;
        HWND hCandidate = vecGroup[static_cast<size_t>(i)];
        WindowRecord* pCandidate = AfxFindWindowRecord(hCandidate);
        if (pCandidate->kind == WindowKind::StaticText || pCandidate->kind == WindowKind::GroupBox ||
            pCandidate->kind == WindowKind::StaticIcon)
            continue;
        if (IsUsable(hCandidate))
            return hCandidate;
    }
    return hCtrl;
}

void AfxDialogSetFocus(HWND hCtrl)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pRecord = AfxFindWindowRecord(hCtrl);
    if (pSystem == nullptr || pRecord == nullptr)
        return;
    pSystem->SetFocus(hCtrl);
    if (pRecord->kind == WindowKind::Edit)
        pSystem->SelectAllText(hCtrl);
}

// The order of the bounds sets the direction: with nLower 100 and nUpper 0, a step of +1 from 50
// gives 49. The sum is made in 64 bits because a buddy's text can yield INT_MAX, where adding 1
// would overflow an int.
int AfxUpDownStep(int nCurrent, int nDelta, int nLower, int nUpper)
{
    int nDirection = nUpper >= nLower ? 1 : -1;
    long long nNext = static_cast<long long>(nCurrent) + static_cast<long long>(nDelta) * nDirection;
    int nMin = nLower < nUpper ? nLower : nUpper;
    int nMax = nLower < nUpper ? nUpper : nLower;
    if (nNext < nMin)
        return nMin;
    if (nNext > nMax)
        return nMax;
    return static_cast<int>(nNext);
}

// The link is looked up from the up-down control's side, through upDown.hBuddy, so the siblings
// are searched and the first match in child order wins.
HWND AfxFindArrowKeyUpDown(HWND hBuddy)
{
    WindowRecord* pBuddy = AfxFindWindowRecord(hBuddy);
    if (pBuddy == nullptr)
        return nullptr;
    for (HWND hSibling : SiblingsOf(*pBuddy))
    {
        WindowRecord* pSibling = AfxFindWindowRecord(hSibling);
        if (pSibling->kind == WindowKind::UpDown && pSibling->upDown.hBuddy == hBuddy &&
            (pSibling->dwStyle & UDS_ARROWKEYS))
            return hSibling;
    }
    return nullptr;
}

// Other kinds of control in the group are left alone. If hRadio is not itself a radio button,
// every radio button of its group ends up unchecked.
void AfxCheckRadioInGroup(HWND hRadio)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr)
        return;
    for (HWND hMember : AfxGetDialogGroup(hRadio))
    {
        WindowRecord* pMember = AfxFindWindowRecord(hMember);
        if (pMember->kind == WindowKind::RadioButton)
            pSystem->SetCheck(hMember, hMember == hRadio);
    }
}

// The check is two-valued here: any value other than BST_CHECKED clears it.
void AfxSetButtonCheck(HWND hButton, UINT nCheck)
{
    if (IWindowSystem* pSystem = AfxGetWindowSystem())
    {
        if (AfxFindWindowRecord(hButton) != nullptr)
            pSystem->SetCheck(hButton, nCheck == BST_CHECKED);
    }
}

void AfxNotifyButtonClicked(HWND hButton)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pRecord = AfxFindWindowRecord(hButton);
    if (pSystem == nullptr || pRecord == nullptr || !pSystem->IsWindowEnabled(hButton))
        return;
    // The check changes before WM_COMMAND goes out, so the parent's handler already reads the new
    // state. Buttons without an automatic type keep their check and are only reported.
    if (IsAutoRadio(*pRecord))
        AfxCheckRadioInGroup(hButton);
    else if (pRecord->kind == WindowKind::CheckBox)
    {
        DWORD dwType = pRecord->dwStyle & BS_TYPEMASK;
        if (dwType == BS_AUTOCHECKBOX || dwType == BS_AUTO3STATE)
            pSystem->SetCheck(hButton, !pSystem->GetCheck(hButton));
    }
    HWND hParent = pRecord->hParent;
    int nID = pRecord->nID;
    // The control ID travels in the low word, cut to 16 bits, and BN_CLICKED in the high word.
    AfxCallWindowProc(hParent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED),
                      reinterpret_cast<LPARAM>(hButton));
}

void AfxNotifyUpDownStep(HWND hUpDown, int nDelta)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pRecord = AfxFindWindowRecord(hUpDown);
    if (pSystem == nullptr || pRecord == nullptr || pRecord->kind != WindowKind::UpDown ||
        !pSystem->IsWindowEnabled(hUpDown))
        return;
    UpDownState& state = pRecord->upDown;
    // Counting from the buddy's text makes a typed number the starting point: with nPos 3, text
    // "7" and range 0 to 10, a step of +1 stores and shows 8.
    int nCurrent = CurrentPos(*pRecord);
    int nNext = AfxUpDownStep(nCurrent, nDelta, state.nLower, state.nUpper);
    state.nPos = nNext;
    WriteBuddyInt(*pRecord, nNext);
}

LRESULT AfxUpDownDefProc(WindowRecord& record, UINT message, WPARAM, LPARAM lParam, bool& rbHandled)
{
    UpDownState& state = record.upDown;
    rbHandled = true;
    switch (message)
    {
    case UDM_SETRANGE:
        // The upper bound is in the low word. The int16_t casts restore the sign, so 0xFFFB
        // becomes -5. The position is not touched; the new range applies from the next step or
        // UDM_SETPOS.
        state.nUpper = static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(lParam)));
        state.nLower = static_cast<int16_t>(HIWORD(static_cast<UINT_PTR>(lParam)));
        return 0;
    case UDM_GETRANGE:
        // Going through DWORD keeps a negative lower bound from sign-extending into the upper half
        // of a 64-bit LRESULT.
        return static_cast<LRESULT>(static_cast<DWORD>(
            MAKELONG(static_cast<WORD>(state.nUpper), static_cast<WORD>(state.nLower))));
    case UDM_SETPOS:
    {
        // Must be read before WriteBuddyInt replaces the text, since the text may be what holds
        // the old position.
        int nOld = CurrentPos(record);
        int nNew = static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(lParam)));
        state.nPos = ClampToRange(nNew, state.nLower, state.nUpper);
        WriteBuddyInt(record, state.nPos);
        return static_cast<LRESULT>(static_cast<WORD>(nOld));
    }
    case UDM_GETPOS:
    {
        bool bError = false;
        int nPos = CurrentPos(record, &bError);
        // The high word is 1 when the buddy's text is not a number: position 5 returns 0x00000005,
        // or 0x00010005 if 5 is only the stored fallback.
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(nPos), bError ? 1 : 0)));
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(state.hBuddy);
    default:
        rbHandled = false;
        return 0;
    }
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}

void CSpinButtonCtrl::GetRange(int& rnLower, int& rnUpper) const
{
    // SendMessage is not const, but this message only reads the control's state.
    LRESULT l = const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE);
    rnUpper = static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(l)));
    rnLower = static_cast<int16_t>(HIWORD(static_cast<UINT_PTR>(l)));
}

int CSpinButtonCtrl::GetPos() const
{
    LRESULT l = const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS);
    // Keeps the low word only, so the error flag in the high word is dropped and the caller gets
    // the stored position.
    return static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(l)));
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    // The position is cut to 16 bits before the control limits it to its range: 40000 arrives as
    // -25536.
    LRESULT l = SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0));
    return static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(l)));
}
