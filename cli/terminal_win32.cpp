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

// Set by the console's handler thread and read by others.
std::atomic<bool> g_bInterrupted{false};
bool g_bInstalled = false;

BOOL WINAPI OnConsoleEvent(DWORD dwEvent)
{
    if (dwEvent == CTRL_C_EVENT || dwEvent == CTRL_BREAK_EVENT)
    {
        g_bInterrupted.store(true);
        return TRUE;
    }
    // Closing the console, logging off, shutting down: the default handling ends the program.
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
    g_bInstalled = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

CInterruptCatcher::~CInterruptCatcher()
{
    if (g_bInstalled)
    {
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        g_bInstalled = false;
    }
}

bool CInterruptCatcher::IsRequested() { return g_bInterrupted.load(); }

void EndAsInterrupted()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ExitProcess(kControlCExitStatus);
}
