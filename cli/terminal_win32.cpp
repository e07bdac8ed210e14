// The console of kovix-renumber.exe on Windows.

#include <windows.h>

#include "cli/terminal.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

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

DWORD HandleNumberOf(StandardStream eStream);

// What one console stream has been given of a two-byte character whose trail byte is still to
// come; guarded by the mutex, since the plan and the messages may come from two threads.
std::mutex g_textMutex;
std::string g_strPending[2];

// Writes the bytes to the console hConsole as UTF-16, all but a lead byte at their end, which
// waits in strPending for its trail byte.
void WriteConsoleText(HANDLE hConsole, std::string& strPending, std::string_view strText)
{
    std::string strBytes = strPending;
    strBytes.append(strText.data(), strText.size());
    std::size_t nComplete = 0;
    while (nComplete < strBytes.size())
    {
        const bool bLead = IsDBCSLeadByte(static_cast<BYTE>(strBytes[nComplete])) != 0;
        if (bLead && nComplete + 1 == strBytes.size())
        {
            break;
        }
        nComplete += bLead ? 2 : 1;
    }
    strPending = strBytes.substr(nComplete);
    if (nComplete == 0)
    {
        return;
    }
    const int nWide =
        MultiByteToWideChar(CP_ACP, 0, strBytes.data(), static_cast<int>(nComplete), nullptr, 0);
    if (nWide <= 0)
    {
        return;
    }
    std::wstring strWide(static_cast<std::size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, strBytes.data(), static_cast<int>(nComplete), strWide.data(),
                        nWide);
    for (std::size_t nAt = 0; nAt < strWide.size();)
    {
        DWORD dwWritten = 0;
        if (!WriteConsoleW(hConsole, strWide.data() + nAt, static_cast<DWORD>(strWide.size() - nAt),
                           &dwWritten, nullptr) ||
            dwWritten == 0)
        {
            return;
        }
        nAt += dwWritten;
    }
}

// The buffer of std::cout on a console: what it collects goes out through WriteToStream.
class CConsoleOutputBuffer : public std::streambuf
{
public:
    CConsoleOutputBuffer() { setp(m_szBuffer, m_szBuffer + sizeof m_szBuffer); }

protected:
    int_type overflow(int_type ch) override
    {
        sync();
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
        {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override
    {
        WriteToStream(StandardStream::Output,
                      std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        setp(m_szBuffer, m_szBuffer + sizeof m_szBuffer);
        return 0;
    }

private:
    char m_szBuffer[4096];
};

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

void WriteToStream(StandardStream eStream, std::string_view strText)
{
    const HANDLE hStream = GetStdHandle(HandleNumberOf(eStream));
    DWORD dwMode = 0;
    if (eStream != StandardStream::Input && GetConsoleMode(hStream, &dwMode))
    {
        // What went to the C library's stream before must come first.
        std::fflush(eStream == StandardStream::Error ? stderr : stdout);
        const std::lock_guard<std::mutex> lock(g_textMutex);
        WriteConsoleText(hStream, g_strPending[eStream == StandardStream::Error ? 1 : 0], strText);
        return;
    }
    std::FILE* pStream = eStream == StandardStream::Error ? stderr : stdout;
    std::fwrite(strText.data(), 1, strText.size(), pStream);
    std::fflush(pStream);
}

void RouteStandardOutput()
{
    if (IsTerminal(StandardStream::Output))
    {
        // Never destroyed: std::cout is flushed at the very end of the program, after every
        // object of static duration of this file is gone.
        std::cout.rdbuf(new CConsoleOutputBuffer);
    }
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
