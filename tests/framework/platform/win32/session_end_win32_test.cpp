// The session's end while a watch exists: its hidden window refuses WM_QUERYENDSESSION, the
// end is noted, and the window is gone with the watch. Each test runs in a process of its own
// (the noted end stays noted).
#include <gtest/gtest.h>

#include "framework/core/session_end.h"

#include <windows.h>

namespace {

// This process's watch window only: the other tests run beside this one in processes of their
// own, on the same desktop, and may hold a watch of their own at this moment.
HWND FindWatchWindow()
{
    HWND hWnd = nullptr;
    while ((hWnd = FindWindowExW(nullptr, hWnd, L"AfxSessionEndWatch", nullptr)) != nullptr)
    {
        DWORD nProcess = 0;
        GetWindowThreadProcessId(hWnd, &nProcess);
        if (nProcess == GetCurrentProcessId())
        {
            return hWnd;
        }
    }
    return nullptr;
}

TEST(SessionEndWatch, QueryEndSessionIsRefusedAndNoted)
{
    {
        CSessionEndWatch watch("renaming");
        const HWND hWatch = FindWatchWindow();
        ASSERT_NE(hWatch, nullptr);
        EXPECT_FALSE(AfxIsSessionEnding());
        EXPECT_EQ(SendMessageW(hWatch, WM_QUERYENDSESSION, 0, 0), FALSE);
        EXPECT_TRUE(AfxIsSessionEnding());
    }
    EXPECT_EQ(FindWatchWindow(), nullptr);
    AfxEndForSessionEnd();
}

TEST(SessionEndWatch, EndSessionIsHeldUntilTheWatchEnds)
{
    auto* pWatch = new CSessionEndWatch("renaming");
    const HWND hWatch = FindWatchWindow();
    ASSERT_NE(hWatch, nullptr);
    // The end goes ahead: the window returns only once the work is done.
    DWORD_PTR nResult = 1;
    EXPECT_EQ(SendMessageTimeoutW(hWatch, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 200, &nResult), 0);
    EXPECT_TRUE(AfxIsSessionEnding());
    delete pWatch;
    EXPECT_EQ(FindWatchWindow(), nullptr);
}

}  // namespace
