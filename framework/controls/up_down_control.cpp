/*
 * Keeps an up-down control's position and range in its window record and mirrors the position in a
 * buddy window's text. With UDS_SETBUDDYINT the buddy's number outranks the stored position, so
 * steps and messages first read the text, then compute, then store the result and write it back.
 * The range may run backwards, with the upper bound below the lower one, and the arithmetic here
 * allows for that.
 */
#include "framework/controls/up_down_control.h"

#include "framework/core/code_page.h"
#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The buddy's text as the up-down control's position: decimal digits with an optional sign,
// blanks around them allowed; a number beyond the 32-bit range reads as the nearest bound, so
// that a step from it lands on the range's end. false when the text is not such a number.
bool ReadBuddyInt(HWND hBuddy, int& rnValue)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr || AfxFindWindowRecord(hBuddy) == nullptr)
    {
        return false;
    }
    std::string str = AfxFromUtf16(pSystem->GetText(hBuddy));
    const char* p = str.c_str();
    while (*p == ' ' || *p == '\t')
    {
        ++p;
    }
    char* pEnd = nullptr;
    // "12 " gives 12, while "1,000" stops at the comma and is refused below; text without digits
    // leaves pEnd at p.
    long n = std::strtol(p, &pEnd, 10);
    if (pEnd == p)
    {
        return false;
    }
    while (*pEnd == ' ' || *pEnd == '\t')
    {
        ++pEnd;
    }
    if (*pEnd != '\0')
    {
        return false;
    }
    // Matters where long is wider than int; elsewhere strtol has already stopped at the same
    // bounds.
    rnValue = n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
    return true;
}

void WriteBuddyInt(const WindowRecord& record, int nValue)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem == nullptr || !(record.dwStyle & UDS_SETBUDDYINT) ||
        AfxFindWindowRecord(record.upDown.hBuddy) == nullptr)
    {
        return;
    }
    // The longest value, -2147483648, takes 12 bytes with its ending zero.
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", nValue);
    pSystem->SetText(record.upDown.hBuddy, AfxToUtf16(sz));
}

// Falls back to the stored position when the buddy holds no readable number. *pbError is written
// only in that case, so the caller must set it to false first.
int CurrentPos(const WindowRecord& record, bool* pbError = nullptr)
{
    int nPos = record.upDown.nPos;
    if (record.dwStyle & UDS_SETBUDDYINT)
    {
        int nBuddy = 0;
        if (ReadBuddyInt(record.upDown.hBuddy, nBuddy))
        {
            nPos = nBuddy;
        }
        else if (pbError != nullptr)
        {
            *pbError = true;
        }
    }
    return nPos;
}

int ClampToRange(int nValue, int nLower, int nUpper)
{
    int nMin = nLower < nUpper ? nLower : nUpper;
    int nMax = nLower < nUpper ? nUpper : nLower;
    return nValue < nMin ? nMin : (nValue > nMax ? nMax : nValue);
}

}  // namespace

// With nLower 100 and nUpper 0, a delta of +1 goes from 40 to 39. A position of 150 in the range 0
// to 100 ends at 100 for either direction of a single step. The sum is made in long long, so a
// step from INT_MAX cannot overflow.
int AfxUpDownStep(int nCurrent, int nDelta, int nLower, int nUpper)
{
    int nDirection = nUpper >= nLower ? 1 : -1;
    long long nNext =
        static_cast<long long>(nCurrent) + static_cast<long long>(nDelta) * nDirection;
    int nMin = nLower < nUpper ? nLower : nUpper;
    int nMax = nLower < nUpper ? nUpper : nLower;
    if (nNext < nMin)
    {
        return nMin;
    }
    if (nNext > nMax)
    {
        return nMax;
    }
    return static_cast<int>(nNext);
}

// The link is stored only in the up-down control, so the search goes through the children of the
// buddy's parent and takes the first match.
HWND AfxFindArrowKeyUpDown(HWND hBuddy)
{
    WindowRecord* pBuddy = AfxFindWindowRecord(hBuddy);
    WindowRecord* pDialog = pBuddy ? AfxFindWindowRecord(pBuddy->hParent) : nullptr;
    if (pDialog == nullptr)
    {
        return nullptr;
    }
    for (HWND hSibling : pDialog->vecChildren)
    {
        WindowRecord* pSibling = AfxFindWindowRecord(hSibling);
        if (pSibling->kind == WindowKind::UpDown && pSibling->upDown.hBuddy == hBuddy &&
            (pSibling->dwStyle & UDS_ARROWKEYS))
        {
            return hSibling;
        }
    }
    return nullptr;
}

void AfxStepUpDown(WindowRecord& record, int nDelta)
{
    UpDownState& state = record.upDown;
    // If the user typed 7 while the stored position is 3, a step of +1 gives 8, not 4.
    int nNext = AfxUpDownStep(CurrentPos(record), nDelta, state.nLower, state.nUpper);
    state.nPos = nNext;
    WriteBuddyInt(record, nNext);
}

LRESULT AfxUpDownDefProc(WindowRecord& record, UINT message, WPARAM, LPARAM lParam, bool& rbHandled)
{
    UpDownState& state = record.upDown;
    rbHandled = true;
    switch (message)
    {
    case UDM_SETRANGE:
        // The words are signed: 0xFFF60064 sets the upper bound to 100 and the lower to -10. The
        // position is not moved into the new range.
        state.nUpper = static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(lParam)));
        state.nLower = static_cast<int16_t>(HIWORD(static_cast<UINT_PTR>(lParam)));
        return 0;
    case UDM_GETRANGE:
        // Passing through DWORD keeps a negative lower bound from spreading its sign into the
        // upper half of a 64-bit result.
        return static_cast<LRESULT>(static_cast<DWORD>(
            MAKELONG(static_cast<WORD>(state.nUpper), static_cast<WORD>(state.nLower))));
    case UDM_SETPOS:
    {
        // Must be read before the write below replaces the buddy's text.
        int nOld = CurrentPos(record);
        int nNew = static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(lParam)));
        state.nPos = ClampToRange(nNew, state.nLower, state.nUpper);
        WriteBuddyInt(record, state.nPos);
        return static_cast<LRESULT>(static_cast<WORD>(nOld));
    }
    case UDM_GETPOS:
    {
        bool bError = false;
        // The number is not clamped: 250 typed for a range of 0 to 100 is reported as 250. The
        // high word is 1 when the buddy could not be read.
        int nPos = CurrentPos(record, &bError);
        return static_cast<LRESULT>(
            static_cast<DWORD>(MAKELONG(static_cast<WORD>(nPos), bError ? 1 : 0)));
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(state.hBuddy);
    default:
        rbHandled = false;
        return 0;
    }
}
