#include "framework/core/window_registry.h"

#include <map>

namespace {

struct FrameworkState
{
    std::map<HWND, std::unique_ptr<WindowRecord>> mapWindows;
    std::vector<CurrentMessage> vecCurrentMessages;
    std::function<void(CDialog&)> modalHook;
    std::function<void(CMenu&)> popupMenuHook;
    std::function<void(HWND, int, int, HICON)> drawIconHook;
    uintptr_t nNextHandle = 0x10000;
    int nKeyboardActions = 0;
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
    {
        return nullptr;
    }
    auto& map = State().mapWindows;
    auto it = map.find(hWnd);
    return it == map.end() ? nullptr : it->second.get();
}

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
    {
        return;
    }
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

std::function<void(CDialog&)>& AfxModalHook() { return State().modalHook; }
std::function<void(CMenu&)>& AfxPopupMenuHook() { return State().popupMenuHook; }
std::function<void(HWND, int, int, HICON)>& AfxDrawIconHook() { return State().drawIconHook; }

bool AfxInKeyboardAction() { return State().nKeyboardActions > 0; }

CKeyboardActionScope::CKeyboardActionScope() { ++State().nKeyboardActions; }

CKeyboardActionScope::~CKeyboardActionScope() { --State().nKeyboardActions; }

HWND AfxGetDialogOf(HWND hWnd)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hWnd);
    while (pRecord != nullptr && pRecord->kind != WindowKind::Dialog)
    {
        pRecord = AfxFindWindowRecord(pRecord->hParent);
    }
    return pRecord ? pRecord->hWnd : nullptr;
}
