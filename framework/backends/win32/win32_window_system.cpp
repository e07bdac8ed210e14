// The Win32 window system itself: its start, the dialog class's window procedure, what it hands
// to the core, and the message loops. The other operations live by job beside it.
#include "framework/backends/win32/win32_window_system.h"

#include "framework/backends/win32/win32_backend.h"
#include "framework/backends/win32/win32_common_dialogs.h"
#include "framework/core/framework_string_ids.h"

#include <commctrl.h>

namespace {

constexpr const wchar_t* kDialogClass = L"AfxFrameworkDialog";
constexpr const wchar_t* kPostedClass = L"AfxFrameworkPosted";

CWin32WindowSystem* g_pWin32System = nullptr;

LRESULT CALLBACK DialogWindowProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_pWin32System == nullptr)
    {
        return DefWindowProcW(hNative, message, wParam, lParam);
    }
    return g_pWin32System->DialogProc(hNative, message, wParam, lParam);
}

LRESULT CALLBACK PostedWindowProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_pWin32System == nullptr)
    {
        return DefWindowProcW(hNative, message, wParam, lParam);
    }
    return g_pWin32System->PostedProc(hNative, message, wParam, lParam);
}

}  // namespace

CWin32WindowSystem::CWin32WindowSystem() { g_pWin32System = this; }

CWin32WindowSystem::~CWin32WindowSystem()
{
    if (g_pWin32System == this)
    {
        g_pWin32System = nullptr;
    }
}

IWindowSystem* AfxCreateWin32WindowSystem() { return new CWin32WindowSystem; }

bool CWin32WindowSystem::Start(int, char**, std::string& rstrError)
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    if (m_atomDialogClass == 0)
    {
        // No WS_CLIPCHILDREN on the dialogs (group boxes and the buttons inside them paint over
        // each other as the system's dialogs let them) and the dialog face colour behind them.
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DialogWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = kDialogClass;
        m_atomDialogClass = RegisterClassExW(&wc);
        if (m_atomDialogClass == 0)
        {
            rstrError =
                AfxFrameworkText(AFX_IDS_DIALOG_CLASS_FAILED,
                                 "the dialog window class could not be registered (error %1)",
                                 std::to_string(GetLastError()));
            return false;
        }
    }
    if (m_hPostWindow == nullptr)
    {
        // A message-only window: it is never shown, and every message loop of the thread, the
        // system's own included, delivers what is posted to it.
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PostedWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kPostedClass;
        if (RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
        {
            m_hPostWindow = CreateWindowExW(0, kPostedClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, wc.hInstance, nullptr);
        }
        if (m_hPostWindow == nullptr)
        {
            rstrError =
                AfxFrameworkText(AFX_IDS_MESSAGE_WINDOW_FAILED,
                                 "the window for posted messages could not be made (error %1)",
                                 std::to_string(GetLastError()));
            return false;
        }
    }
    if (!m_pCommonDialogs)
    {
        m_pCommonDialogs = AfxCreateWin32CommonDialogs(*this);
    }
    return true;
}

HWND CWin32WindowSystem::NativeOf(HWND hWnd) const
{
    auto it = m_mapWindows.find(hWnd);
    return it == m_mapWindows.end() ? nullptr : it->second.hNative;
}

HWND CWin32WindowSystem::CoreOf(HWND hNative) const
{
    for (; hNative != nullptr; hNative = GetParent(hNative))
    {
        auto it = m_mapCores.find(hNative);
        if (it != m_mapCores.end())
        {
            return it->second;
        }
    }
    return nullptr;
}

bool CWin32WindowSystem::IsTopLevel(HWND hWnd) const
{
    auto it = m_mapWindows.find(hWnd);
    return it != m_mapWindows.end() && it->second.hParent == nullptr;
}

LRESULT CWin32WindowSystem::DeliverToCore(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    m_vecNativeMessages.push_back(NativeMessage{hWnd, message, wParam, lParam});
    struct PopOnExit
    {
        std::vector<NativeMessage>& vec;
        ~PopOnExit() { vec.pop_back(); }
    } pop{m_vecNativeMessages};
    LRESULT lResult = 0;
    AfxGuardUserAction([&]() { lResult = AfxCallWindowProc(hWnd, message, wParam, lParam); });
    return lResult;
}

LRESULT CWin32WindowSystem::DefaultProcessing(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // Only the native message being delivered has a default processing of the system's; one
    // the core sends itself has none.
    if (m_vecNativeMessages.empty())
    {
        return 0;
    }
    const NativeMessage& current = m_vecNativeMessages.back();
    HWND hNative = NativeOf(hWnd);
    if (current.hWnd != hWnd || current.message != message || hNative == nullptr)
    {
        return 0;
    }
    return DefWindowProcW(hNative, message, current.wParam, current.lParam);
}

LRESULT CWin32WindowSystem::DialogProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hWnd = CoreOf(hNative);
    if (hWnd == nullptr || NativeOf(hWnd) != hNative)
    {
        return DefWindowProcW(hNative, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_COMMAND:
    {
        // A click of a button: the framework checks an auto button itself, then notifies.
        HWND hControl = CoreOf(reinterpret_cast<HWND>(lParam));
        if (lParam != 0 && HIWORD(wParam) == BN_CLICKED && hControl != nullptr && hControl != hWnd)
        {
            AfxGuardUserAction([hControl]() { AfxNotifyButtonClicked(hControl); });
        }
        return 0;
    }

    case WM_NOTIFY:
    {
        // An arrow of an up-down control: the framework steps it; the native position, which
        // the framework does not use, stays where it is.
        const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        if (pHeader != nullptr && pHeader->code == static_cast<UINT>(UDN_DELTAPOS))
        {
            const auto* pUpDown = reinterpret_cast<const NMUPDOWN*>(lParam);
            HWND hUpDown = CoreOf(pHeader->hwndFrom);
            const int nDelta = pUpDown->iDelta > 0 ? 1 : -1;
            if (hUpDown != nullptr && pUpDown->iDelta != 0)
            {
                AfxGuardUserAction([hUpDown, nDelta]() { AfxNotifyUpDownStep(hUpDown, nDelta); });
            }
            return TRUE;
        }
        return 0;
    }

    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    {
        // Static texts, group boxes, buttons and read-only edit boxes on the dialog's face.
        HDC hDC = reinterpret_cast<HDC>(wParam);
        SetTextColor(hDC, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hDC, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }

    case WM_PAINT:
    {
        DeliverToCore(hWnd, message, wParam, lParam);
        // A handler that painted nothing, and left nothing to the default processing, must
        // not leave the window invalid: it would be asked to paint again at once. Its
        // controls are left to paint themselves (a window without WS_CLIPCHILDREN would
        // validate them too).
        RedrawWindow(hNative, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
        return 0;
    }

    case WM_CONTEXTMENU:
        // Only the dialog's own: a control that was right-clicked passes its WM_CONTEXTMENU on
        // to its dialog, and has no menu of the framework's to show.
        if (reinterpret_cast<HWND>(wParam) == hNative)
        {
            DeliverToCore(hWnd, message, reinterpret_cast<WPARAM>(hWnd), lParam);
        }
        return 0;

    case WM_SYSCOMMAND:
    case WM_CLOSE:
    case WM_ICONERASEBKGND:
        DeliverToCore(hWnd, message, wParam, lParam);
        return 0;

    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(
            NativeIconOf(reinterpret_cast<HICON>(DeliverToCore(hWnd, message, wParam, lParam))));

    case WM_SETFONT:
        // Kept as the system's dialogs keep it, so that WM_GETFONT tells the dialog's font.
        m_mapWindows[hWnd].hFont = reinterpret_cast<HFONT>(wParam);
        return 0;

    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_mapWindows[hWnd].hFont);

    case WM_HELP:
        // F1 is the dialog manager's (see HandleKeyDown); the system's own help message
        // would be a second one.
        return TRUE;

    case WM_ACTIVATE:
    {
        // As the system's dialogs do: the control with the focus is remembered when the
        // dialog loses the activation and given the focus again when it gets it back.
        WindowData& data = m_mapWindows[hWnd];
        const HWND hFocus = ::GetFocus();
        const bool bFocusInside = hFocus != nullptr && IsChild(hNative, hFocus);
        if (LOWORD(wParam) == WA_INACTIVE)
        {
            if (bFocusInside)
            {
                data.hLastFocus = hFocus;
            }
            return 0;
        }
        if (HIWORD(wParam) != 0 || bFocusInside)
        {
            return 0;
        }
        if (data.hLastFocus != nullptr && IsWindow(data.hLastFocus))
        {
            ::SetFocus(data.hLastFocus);
            return 0;
        }
        // Nothing to give the focus back to: the dialog itself takes it, and the framework
        // moves it to the first tab stop.
        return DefWindowProcW(hNative, message, wParam, lParam);
    }

    case WM_SETFOCUS:
    {
        const WindowData& data = m_mapWindows[hWnd];
        if (data.hLastFocus != nullptr && IsWindow(data.hLastFocus) &&
            IsWindowVisible(data.hLastFocus))
        {
            ::SetFocus(data.hLastFocus);
        }
        return 0;
    }

    case WM_ENTERIDLE:
        if (wParam == MSGF_MENU && m_onMenuOpen)
        {
            std::function<void()> onOpen = std::move(m_onMenuOpen);
            m_onMenuOpen = nullptr;
            AfxGuardUserAction(onOpen);
            // Queued behind the keys the hook pressed, so that they are taken first.
            PostMessageW(hNative, AFX_WM_CLOSE_MENU, 0, 0);
        }
        return 0;

    case AFX_WM_CLOSE_MENU:
        if (m_hMenuOwner != nullptr)
        {
            EndMenu();
        }
        return 0;

    default:
        return DefWindowProcW(hNative, message, wParam, lParam);
    }
}

void CWin32WindowSystem::ProcessMessage(const MSG& msg)
{
    switch (msg.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    {
        UINT nModifiers = 0;
        if (GetKeyState(VK_SHIFT) < 0)
        {
            nModifiers |= AFX_KEY_SHIFT;
        }
        if (GetKeyState(VK_CONTROL) < 0)
        {
            nModifiers |= AFX_KEY_CONTROL;
        }
        if (GetKeyState(VK_MENU) < 0 || (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29))))
        {
            nModifiers |= AFX_KEY_ALT;
        }
        const UINT nVirtKey = static_cast<UINT>(msg.wParam);
        if (nVirtKey == VK_MENU)
        {
            m_bAltUsed = false;
        }
        if (HandleKeyDown(msg.hwnd, nVirtKey, nModifiers))
        {
            if (nModifiers & AFX_KEY_ALT)
            {
                m_bAltUsed = true;
            }
            return;
        }
        break;
    }

    case WM_SYSKEYUP:
    case WM_KEYUP:
        if (msg.wParam == VK_MENU && m_bAltUsed && CoreOf(msg.hwnd) != nullptr)
        {
            m_bAltUsed = false;
            return;
        }
        break;

    case WM_CHAR:
        if (!FilterChar(msg.hwnd, static_cast<char16_t>(msg.wParam)))
        {
            return;
        }
        break;

    default:
        break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void CWin32WindowSystem::RunModalLoop(HWND hWnd)
{
    if (NativeOf(hWnd) == nullptr)
    {
        return;
    }
    m_mapModalEnded[hWnd] = false;
    for (;;)
    {
        auto it = m_mapModalEnded.find(hWnd);
        if (it == m_mapModalEnded.end() || it->second)
        {
            break;
        }
        MSG msg;
        const BOOL bResult = GetMessageW(&msg, nullptr, 0, 0);
        if (bResult == 0)
        {
            // Someone asked the thread to quit: the outer loops are told too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (bResult == -1)
        {
            break;
        }
        ProcessMessage(msg);
    }
    m_mapModalEnded.erase(hWnd);
}

void CWin32WindowSystem::EndModalLoop(HWND hWnd)
{
    auto it = m_mapModalEnded.find(hWnd);
    if (it == m_mapModalEnded.end())
    {
        return;
    }
    it->second = true;
    // Wakes the loop should it be waiting for a message.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

int CWin32WindowSystem::RunMessageLoop()
{
    m_bMainLoopRunning = true;
    m_bQuit = false;
    m_nExitCode = 0;
    while (!m_bQuit)
    {
        MSG msg;
        const BOOL bResult = GetMessageW(&msg, nullptr, 0, 0);
        if (bResult == 0)
        {
            m_nExitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (bResult == -1)
        {
            break;
        }
        ProcessMessage(msg);
    }
    m_bMainLoopRunning = false;
    return m_nExitCode;
}

void CWin32WindowSystem::QuitMessageLoop(int nExitCode)
{
    // Not PostQuitMessage: a WM_QUIT left in the queue would end the next modal loop that
    // runs after this one, a message box shown when the main window has gone among them.
    if (!m_bMainLoopRunning)
    {
        return;
    }
    m_bQuit = true;
    m_nExitCode = nExitCode;
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void CWin32WindowSystem::PostToWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Any thread: the queue is the only state touched, under its lock, and PostMessageW may be
    // called from any thread.
    {
        std::lock_guard<std::mutex> lock(m_mutexPosted);
        m_dequePosted.push_back(PostedMessage{hWnd, message, wParam, lParam});
    }
    PostMessageW(m_hPostWindow, AFX_WM_DELIVER_POSTED, 0, 0);
}

LRESULT CWin32WindowSystem::PostedProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != AFX_WM_DELIVER_POSTED)
    {
        return DefWindowProcW(hNative, message, wParam, lParam);
    }
    PostedMessage posted{};
    {
        std::lock_guard<std::mutex> lock(m_mutexPosted);
        if (m_dequePosted.empty())
        {
            return 0;
        }
        posted = m_dequePosted.front();
        m_dequePosted.pop_front();
    }
    // A message for a window that is gone by now finds no window to deliver it to.
    AfxGuardUserAction([&posted]() {
        AfxCallWindowProc(posted.hWnd, posted.message, posted.wParam, posted.lParam);
    });
    return 0;
}

PixelPoint CWin32WindowSystem::GetCursorPos() const
{
    POINT pt{0, 0};
    ::GetCursorPos(&pt);
    return PixelPoint{pt.x, pt.y};
}

ICommonDialogs& CWin32WindowSystem::GetCommonDialogs() { return *m_pCommonDialogs; }
