// The session's end on Windows, watched by a hidden top-level window of a thread of its own,
// so that it is answered at once also while the interface thread waits for the work. The
// system sends WM_QUERYENDSESSION to every top-level window, shown or not (a message-only
// window gets none). The window refuses the end and gives its reason, which the system shows
// while it waits; WM_ENDSESSION with TRUE (the end goes ahead all the same) is held until the
// watch ends, since the process may be ended as soon as it returns.
#include "framework/core/session_end.h"

#include "framework/core/code_page.h"

#include <windows.h>

#include <atomic>

namespace {

constexpr wchar_t kWatchClass[] = L"AfxSessionEndWatch";

std::atomic<bool> g_bEnding{false};

}  // namespace

struct CSessionEndWatch::Impl
{
    std::wstring strReason;
    HANDLE hReady = nullptr;     // set once the window exists (or could not be made)
    HANDLE hWorkDone = nullptr;  // set when the watch ends
    HANDLE hThread = nullptr;
    HWND hWnd = nullptr;

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* pImpl = reinterpret_cast<Impl*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        switch (message)
        {
        case WM_QUERYENDSESSION:
            g_bEnding.store(true);
            if (pImpl != nullptr)
            {
                ShutdownBlockReasonCreate(hWnd, pImpl->strReason.c_str());
            }
            return FALSE;
        case WM_ENDSESSION:
            if (wParam != FALSE && pImpl != nullptr)
            {
                g_bEnding.store(true);
                WaitForSingleObject(pImpl->hWorkDone, INFINITE);
            }
            return 0;
        case WM_DESTROY:
            ShutdownBlockReasonDestroy(hWnd);
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hWnd, message, wParam, lParam);
        }
    }

    static DWORD WINAPI Run(void* pParameter)
    {
        auto* pImpl = static_cast<Impl*>(pParameter);
        WNDCLASSW wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWatchClass;
        RegisterClassW(&wc);  // fails harmlessly when an earlier watch registered it
        pImpl->hWnd = CreateWindowExW(0, kWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      wc.hInstance, nullptr);
        if (pImpl->hWnd != nullptr)
        {
            SetWindowLongPtrW(pImpl->hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pImpl));
        }
        SetEvent(pImpl->hReady);
        if (pImpl->hWnd == nullptr)
        {
            return 0;
        }
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        {
            DispatchMessageW(&msg);
        }
        return 0;
    }
};

CSessionEndWatch::CSessionEndWatch(const std::string& strReason)
    : m_pImpl(std::make_unique<Impl>())
{
    const std::u16string strWide = AfxToUtf16(strReason);
    m_pImpl->strReason.assign(strWide.begin(), strWide.end());
    m_pImpl->hReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_pImpl->hWorkDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_pImpl->hReady == nullptr || m_pImpl->hWorkDone == nullptr)
    {
        return;
    }
    m_pImpl->hThread = CreateThread(nullptr, 0, Impl::Run, m_pImpl.get(), 0, nullptr);
    if (m_pImpl->hThread != nullptr)
    {
        WaitForSingleObject(m_pImpl->hReady, INFINITE);
    }
}

CSessionEndWatch::~CSessionEndWatch()
{
    if (m_pImpl->hWorkDone != nullptr)
    {
        SetEvent(m_pImpl->hWorkDone);
    }
    if (m_pImpl->hThread != nullptr)
    {
        if (m_pImpl->hWnd != nullptr)
        {
            PostMessageW(m_pImpl->hWnd, WM_CLOSE, 0, 0);
        }
        WaitForSingleObject(m_pImpl->hThread, INFINITE);
        CloseHandle(m_pImpl->hThread);
    }
    for (HANDLE h : {m_pImpl->hReady, m_pImpl->hWorkDone})
    {
        if (h != nullptr)
        {
            CloseHandle(h);
        }
    }
}

bool AfxIsSessionEnding() { return g_bEnding.load(); }

void AfxEndForSessionEnd() {}
