/*
 * Holds the framework's process-wide state: window records and icon images keyed by handle, the
 * current messages and the hooks. All of it lives in one FrameworkState reached through State(),
 * so the lookups, the modal helpers and the handle counters see the same tables. A window must be
 * registered with AfxCreateWindowRecord before the dialog search or the modal owner functions can
 * find it. Icon scaling arithmetic aside, MulDiv and GetSystemMetrics use none of this state.
 */
#include "framework/window_registry.h"

#include "framework/code_page.h"
#include "framework/resources/icon_resource.h"
#include "framework/wnd.h"
#include "framework/winapp.h"

#include <cstdlib>
#include <map>

namespace {

struct FrameworkState
{
    std::map<HWND, std::unique_ptr<WindowRecord>> mapWindows;
    std::map<HICON, IconImage> mapIcons;
    std::vector<CurrentMessage> vecCurrentMessages;
    std::function<void(CDialog&)> modalHook;
    std::function<void(CMenu&)> popupMenuHook;
    std::function<void(HWND, int, int, HICON)> drawIconHook;
    // Handles are plain numbers, not addresses. Both counters only go up, in steps of 4, so a
    // removed window's handle is not given out again.
    uintptr_t nNextHandle = 0x10000;
    uintptr_t nNextIcon = 0x20000;
};

// Built on first use, so that static application objects may use the framework in their
// constructors; never destroyed, so that static objects may still detach from it at exit.
FrameworkState& State()
{
    static FrameworkState* pState = new FrameworkState;
    return *pState;
}

}  // namespace

WindowRecord* AfxFindWindowRecord(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    auto& map = State().mapWindows;
    auto it = map.find(hWnd);
    return it == map.end() ? nullptr : it->second.get();
}

// The record sits on the heap, so the reference stays valid while other windows are added, until
// this one is removed. Registering a handle again destroys its earlier record.
WindowRecord& AfxCreateWindowRecord(HWND hWnd)
{
    auto record = std::make_unique<WindowRecord>();
    record->hWnd = hWnd;
    WindowRecord& ref = *record;
    State().mapWindows[hWnd] = std::move(record);
    return ref;
}

void AfxRemoveWindowRecord(HWND hWnd)
{
    // The record is moved out first: destroying a temporary wrapper must not find it again.
    auto& map = State().mapWindows;
    auto it = map.find(hWnd);
    if (it == map.end())
        return;
    std::unique_ptr<WindowRecord> record = std::move(it->second);
    map.erase(it);
}

HWND AfxAllocateHandle()
{
    uintptr_t n = State().nNextHandle;
    State().nNextHandle += 4;
    return reinterpret_cast<HWND>(n);
}

std::vector<CurrentMessage>& AfxCurrentMessages() { return State().vecCurrentMessages; }

HICON AfxCreateIcon(IconImage image)
{
    HICON hIcon = reinterpret_cast<HICON>(State().nNextIcon);
    State().nNextIcon += 4;
    State().mapIcons.emplace(hIcon, std::move(image));
    return hIcon;
}

// The pointer stays valid as icons are added, since std::map does not move its elements.
const IconImage* AfxGetIconImage(HICON hIcon)
{
    auto& map = State().mapIcons;
    auto it = map.find(hIcon);
    return it == map.end() ? nullptr : &it->second;
}

// The hooks are returned by reference: assigning to the result installs or clears one.
std::function<void(CDialog&)>& AfxModalHook() { return State().modalHook; }
std::function<void(CMenu&)>& AfxPopupMenuHook() { return State().popupMenuHook; }
std::function<void(HWND, int, int, HICON)>& AfxDrawIconHook() { return State().drawIconHook; }

uint16_t AfxResourceLanguage() { return 0; }

std::u16string AfxToUtf16(const std::string& str) { return ConvertFromActiveCodePage(str); }
std::string AfxFromUtf16(const std::u16string& str) { return ConvertToActiveCodePage(str); }

// Starts with hWnd itself, so a dialog is its own answer; nullptr when the parent chain ends
// without one.
HWND AfxGetDialogOf(HWND hWnd)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    while (pRecord != nullptr && pRecord->kind != WindowKind::Dialog)
        pRecord = AfxFindWindowRecord(pRecord->hParent);
    return pRecord ? pRecord->hWnd : nullptr;
}

// Only the guard that did the disabling enables again: a nested guard finds the owner disabled
// already and leaves m_bDisabled unset.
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
    // The owner is looked up again because it may have been destroyed while the guard was alive.
    if (pSystem == nullptr || AfxFindWindowRecord(m_hOwner) == nullptr)
        return;
    if (m_bDisabled)
        pSystem->EnableWindow(m_hOwner, true);
    if (pSystem->IsWindowVisible(m_hOwner))
        pSystem->ActivateWindow(m_hOwner);
}

HWND AfxDefaultModalOwner(HWND hExcept)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || pMain->m_hWnd == nullptr || pMain->m_hWnd == hExcept)
        return nullptr;
    WindowRecord* pRecord = AfxFindWindowRecord(pMain->m_hWnd);
    if (pRecord == nullptr || pRecord->kind != WindowKind::Dialog)
        return nullptr;
    return pMain->m_hWnd;
}

// Rounds to nearest, halves away from zero: for -7 * 1 / 2, nHalf is 1 and (7 + 1) / 2 = 4, so the
// result is -4. A zero denominator or a result outside int gives -1, which can also be a true
// result.
int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    long long nProduct = static_cast<long long>(nNumber) * nNumerator;
    long long nHalf = std::llabs(static_cast<long long>(nDenominator)) / 2;
    bool bNegative = (nProduct < 0) != (nDenominator < 0);
    long long nAbs = std::llabs(nProduct);
    long long nQuotient = (nAbs + nHalf) / std::llabs(static_cast<long long>(nDenominator));
    long long nResult = bNegative ? -nQuotient : nQuotient;
    if (nResult > INT32_MAX || nResult < INT32_MIN)
        return -1;
    return static_cast<int>(nResult);
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex)
    {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}
