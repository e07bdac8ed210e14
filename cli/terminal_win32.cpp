// The console of kovix-renumber.exe on Windows.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "cli/terminal.h"

#include <atomic>
#include <cstdio>
#include <iostream>

namespace {
// The exit status of a console program that Ctrl+C ended: STATUS_CONTROL_C_EXIT.
constexpr UINT kControlCExitStatus = 0xC000013A;

// How long the handler of a close, logoff or shutdown event holds the program: the system ends
// it about 5 seconds after the event, and the handler must return before that.
constexpr DWORD kCloseHoldMilliseconds = 4500;

// Set by the console's handler thread and read by others.
std::atomic<bool> g_bInterrupted{false};
bool g_bInstalled = false;
// Set once the catcher goes, so that a close event's handler lets the program end.
HANDLE g_hPassEnded = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD dwEvent)
{
    switch (dwEvent)
    {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        g_bInterrupted.store(true);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The system ends the program once this returns: the pass gets the time it has to put
        // every file back, or to finish giving the new names.
        g_bInterrupted.store(true);
        if (g_hPassEnded != nullptr)
        {
            WaitForSingleObject(g_hPassEnded, kCloseHoldMilliseconds);
        }
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

DWORD HandleNumberOf(StandardStream eStream)
{
    switch (eStream)
    {
    case StandardStream::Input:
        return STD_INPUT_HANDLE;
    case StandardStream::Output:
        return STD_OUTPUT_HANDLE;
    case StandardStream::Error:
        break;
    }
    return STD_ERROR_HANDLE;
}
}  // namespace

bool IsTerminal(StandardStream eStream)
{
    // Only a console has a console mode; the NUL device is a character device as well, but has
    // none.
    DWORD dwMode = 0;
    return GetConsoleMode(GetStdHandle(HandleNumberOf(eStream)), &dwMode) != 0;
}

int GetTerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) &&
        info.srWindow.Right >= info.srWindow.Left)
    {
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
    return 80;
}

// A program whose Ctrl+C its starter disabled (CREATE_NEW_PROCESS_GROUP) gets no CTRL_C_EVENT,
// so it stays as it was.
CInterruptCatcher::CInterruptCatcher()
{
    g_bInterrupted.store(false);
    if (g_hPassEnded == nullptr)
    {
        g_hPassEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    else
    {
        ResetEvent(g_hPassEnded);
    }
    g_bInstalled = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

CInterruptCatcher::~CInterruptCatcher()
{
    if (g_hPassEnded != nullptr)
    {
        SetEvent(g_hPassEnded);
    }
    if (g_bInstalled)
    {
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        g_bInstalled = false;
    }
}

bool CInterruptCatcher::IsRequested() { return g_bInterrupted.load(); }

int InterruptedExitStatus() { return static_cast<int>(kControlCExitStatus); }

void EndAsInterrupted()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ExitProcess(kControlCExitStatus);
}
