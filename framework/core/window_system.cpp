// The window system's registration and start, and the entry points through which the backend
// hands the user's actions to the core (see window_system.h). Each entry point checks what it is
// given (the window exists and may take the action) and passes it on to the part of the core
// that does the work.
#include "framework/core/window_system.h"

#include "framework/controls/up_down_control.h"
#include "framework/core/winapp.h"
#include "framework/core/window_registry.h"
#include "framework/core/wnd.h"
#include "framework/dialogs/data_exchange.h"
#include "framework/dialogs/dialog_keys.h"
#include "framework/dialogs/dialog_navigation.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>

namespace {

// The factory and the backend it makes are kept apart from the started flag, because a backend
// object may exist whose start has failed.
struct WindowSystemState
{
    IWindowSystem* (*pfnCreate)() = nullptr;
    std::unique_ptr<IWindowSystem> pWindowSystem;
    bool bStarted = false;
};

// Built on first use, so that a backend may register itself from a static initialiser; never
// destroyed, so that static objects may still call the core at exit.
WindowSystemState& WindowSystem()
{
    static WindowSystemState* pState = new WindowSystemState;
    return *pState;
}

// Pops the current-message entry on every way out of a window procedure.
class CCurrentMessageScope
{
public:
    CCurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        AfxCurrentMessages().push_back({hWnd, message, wParam, lParam});
    }
    ~CCurrentMessageScope() { AfxCurrentMessages().pop_back(); }
};

bool IsAutoRadio(const WindowRecord& record)
{
    return record.kind == WindowKind::RadioButton &&
           (record.dwStyle & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

}  // namespace

// Only stores the pointer; the factory first runs in AfxStartWindowSystem, so registering during
// static initialisation creates no window system yet.
void AfxRegisterWindowSystem(IWindowSystem* (*pfnCreate)())
{
    WindowSystem().pfnCreate = pfnCreate;
}

IWindowSystem* AfxGetWindowSystem()
{
    WindowSystemState& state = WindowSystem();
    // A backend that was created but failed to start stays hidden here, so callers never draw on
    // one that is not running.
    return state.bStarted ? state.pWindowSystem.get() : nullptr;
}

std::string AfxFrameworkText(UINT nID, const char* pszEnglish, const std::string& strArgument)
{
    return AfxFormatFrameworkString(nID, pszEnglish, {strArgument.c_str()}).Str();
}

bool AfxStartWindowSystem(int argc, char** argv, std::string& rstrError)
{
    WindowSystemState& state = WindowSystem();
    if (state.bStarted)
    {
        return true;
    }
    if (state.pfnCreate == nullptr)
    {
        rstrError = AfxFormatFrameworkString(AFX_IDS_NO_WINDOW_SYSTEM,
                                             "no window system is built into the program")
                        .Str();
        return false;
    }
    // The object survives a failed Start, so a retry calls Start again on the same backend. A
    // factory registered after this point is stored but no longer used.
    if (!state.pWindowSystem)
    {
        state.pWindowSystem.reset(state.pfnCreate());
    }
    state.bStarted = state.pWindowSystem->Start(argc, argv, rstrError);
    return state.bStarted;
}

LRESULT AfxCallWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null handle or one whose window is gone ends here with 0; FromHandle would give nullptr
    // for it, and the call below needs an object.
    if (AfxFindWindowRecord(hWnd) == nullptr)
    {
        return 0;
    }
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    // The entry must be in place before WindowProc runs, since CWnd::Default finds the message's
    // original parameters there. It holds plain values, so it outlives a window that its own
    // handler destroys.
    CCurrentMessageScope scope(hWnd, message, wParam, lParam);
    return pWnd->WindowProc(message, wParam, lParam);
}

void AfxNotifyButtonClicked(HWND hButton)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pRecord = AfxFindWindowRecord(hButton);
    if (pSystem == nullptr || pRecord == nullptr || !pSystem->IsWindowEnabled(hButton))
    {
        return;
    }
    // The state changes before the parent is told, so a WM_COMMAND handler that reads the button
    // sees the new state.
    if (IsAutoRadio(*pRecord))
    {
        AfxCheckRadioInGroup(hButton);
    }
    else if (pRecord->kind == WindowKind::CheckBox)
    {
        // Only the auto styles toggle here: an unchecked BS_AUTOCHECKBOX becomes checked, while a
        // BS_CHECKBOX keeps its state until the program changes it.
        DWORD dwType = pRecord->dwStyle & BS_TYPEMASK;
        if (dwType == BS_AUTOCHECKBOX || dwType == BS_AUTO3STATE)
        {
            pSystem->SetCheck(hButton, !pSystem->GetCheck(hButton));
        }
    }
    // The handler may close the dialog and so free the record; nothing after the call may use
    // pRecord. The low word of wParam carries the id, cut to 16 bits (-1 arrives as 65535), and
    // the high word carries BN_CLICKED.
    HWND hParent = pRecord->hParent;
    int nID = pRecord->nID;
    AfxCallWindowProc(hParent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED),
                      reinterpret_cast<LPARAM>(hButton));
}

void AfxNotifyUpDownStep(HWND hUpDown, int nDelta)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pRecord = AfxFindWindowRecord(hUpDown);
    if (pSystem == nullptr || pRecord == nullptr || pRecord->kind != WindowKind::UpDown ||
        !pSystem->IsWindowEnabled(hUpDown))
    {
        return;
    }
    AfxStepUpDown(*pRecord, nDelta);
}

bool AfxHandleDialogKey(HWND hDlg, HWND hFocus, UINT nVirtKey, UINT nModifiers)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pDlg = AfxFindWindowRecord(hDlg);
    if (pSystem == nullptr || pDlg == nullptr || pDlg->kind != WindowKind::Dialog ||
        !pSystem->IsWindowEnabled(hDlg))
    {
        return false;
    }
    // Lives until the key is fully handled, exceptions included, so a dialog opened by this key
    // sees AfxInKeyboardAction return true.
    CKeyboardActionScope keyboard;
    return AfxDialogKeyDown(*pSystem, *pDlg, hFocus, nVirtKey, nModifiers);
}

void AfxNotifyFocusChanged(HWND hFocus)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hFocus);
    // A window without a parent is a dialog itself, not a control, and leaves the default button's
    // look as it is.
    if (pRecord == nullptr || pRecord->hParent == nullptr)
    {
        return;
    }
    AfxUpdateDefaultButtonLook(hFocus);
}

bool AfxFilterEditChar(HWND hEdit, char16_t ch)
{
    WindowRecord* pRecord = AfxFindWindowRecord(hEdit);
    // True means the character is accepted, so a window that is not a number-only edit box lets
    // everything through.
    if (pRecord == nullptr || pRecord->kind != WindowKind::Edit || !(pRecord->dwStyle & ES_NUMBER))
    {
        return true;
    }
    // Control characters (backspace and the like) are editing, not typing.
    if (ch < 0x20 || ch == 0x7F)
    {
        return true;
    }
    // With ES_NUMBER, '7' passes while '-', '.' and digits of other scripts are refused.
    return ch >= u'0' && ch <= u'9';
}

// pException must hold an exception, as rethrowing a null pointer is undefined. Rethrowing lets
// the catch clauses sort it by type; std::bad_alloc has to come before its base std::exception, or
// it would be reported by its what() text instead of the framework's string.
bool AfxReportException(std::exception_ptr pException)
{
    try
    {
        std::rethrow_exception(pException);
    }
    catch (const CUserException&)
    {
        // Already reported to the user.
    }
    catch (const std::bad_alloc&)
    {
        CString strMessage;
        strMessage.LoadString(AFX_IDP_FAILED_MEMORY_ALLOC);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    }
    catch (const std::exception& e)
    {
        AfxMessageBox(e.what(), MB_OK | MB_ICONERROR);
    }
    catch (...)
    {
        return false;
    }
    return true;
}

void AfxGuardUserAction(const std::function<void()>& fnAction)
{
    try
    {
        fnAction();
    }
    catch (...)
    {
        if (!AfxReportException(std::current_exception()))
        {
            // Rethrows the action's own exception: the one handled inside AfxReportException is
            // finished by now, so the current exception is again the one caught here.
            throw;
        }
    }
}
