// The core's own record of every window: what the window system does not keep for us (the
// window's kind, styles, id, place in its dialog, attached object, up-down state, system menu,
// icons), and the framework's process-wide state. Internal to the framework.
#ifndef FRAMEWORK_CORE_WINDOW_REGISTRY_H
#define FRAMEWORK_CORE_WINDOW_REGISTRY_H

#include "framework/controls/menu.h"
#include "framework/core/win_types.h"
#include "framework/core/window_system.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class CDialog;
class CWinApp;
class CMenu;

struct UpDownState
{
    // The range as UDM_SETRANGE gives it; the Up arrow moves towards nUpper. The window
    // system's default range runs from 100 down to 0.
    int nLower = 100;
    int nUpper = 0;
    int nPos = 0;
    HWND hBuddy = nullptr;
};

// A progress bar's range and position; the window system's default range is 0 to 100.
struct ProgressState
{
    int nLower = 0;
    int nUpper = 100;
    int nPos = 0;
};

struct WindowRecord
{
    HWND hWnd = nullptr;
    WindowKind kind = WindowKind::Other;
    HWND hParent = nullptr;
    HWND hOwner = nullptr;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    int nID = 0;
    CWnd* pWnd = nullptr;           // the attached object, permanent or temporary
    bool bTemporaryWnd = false;     // pWnd is CWnd::FromHandle's temporary wrapper, which
                                    // CWnd deletes with the window or on Attach
    std::vector<HWND> vecChildren;  // dialogs: controls in template order
    UpDownState upDown;
    ProgressState progress;
    std::unique_ptr<CMenu> pSystemMenu;  // the window's own copy, made on first use
    HICON hIconBig = nullptr;
    HICON hIconSmall = nullptr;
    int nDefID = IDOK;               // dialogs: the default push button's id
    bool bFocusCues = false;         // dialogs: the focus is shown (AfxShowFocusCues)
    std::u16string strMnemonicText;  // the text as created, for mnemonic lookup
    bool bDestroying = false;
};

// A fresh handle value for a window; the core makes one for each window it creates.
HWND AfxAllocateHandle();

WindowRecord* AfxFindWindowRecord(HWND hWnd);
WindowRecord& AfxCreateWindowRecord(HWND hWnd);
void AfxRemoveWindowRecord(HWND hWnd);

// The messages being handled, innermost last, for CWnd::Default.
struct CurrentMessage
{
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<CurrentMessage>& AfxCurrentMessages();

// The hooks of framework/testing/hooks.h (modal dialogs, popup menus, drawn icons).
std::function<void(CDialog&)>& AfxModalHook();
std::function<void(CMenu&)>& AfxPopupMenuHook();
std::function<void(HWND, int, int, HICON)>& AfxDrawIconHook();

// Whether a key of the user's is being handled (a CKeyboardActionScope is alive): a dialog that
// opens now was opened from the keyboard and shows its focus from the start.
bool AfxInKeyboardAction();

// Marks the handling of one key of the user's, for its lifetime.
class CKeyboardActionScope
{
public:
    CKeyboardActionScope();
    ~CKeyboardActionScope();
    CKeyboardActionScope(const CKeyboardActionScope&) = delete;
    CKeyboardActionScope& operator=(const CKeyboardActionScope&) = delete;
};

// The dialog a control belongs to (the window itself for a dialog); nullptr when none.
HWND AfxGetDialogOf(HWND hWnd);

#endif  // FRAMEWORK_CORE_WINDOW_REGISTRY_H
