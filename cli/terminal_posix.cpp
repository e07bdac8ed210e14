#include "cli/terminal.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Set by the signal handler and read by other threads: a lock-free atomic is safe for both.
std::atomic<bool> g_bInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);
struct sigaction g_previous;
bool g_bInstalled = false;

extern "C" void OnInterrupt(int) { g_bInterrupted.store(true); }

int DescriptorOf(StandardStream eStream)
{
    switch (eStream)
    {
    case StandardStream::Input:
        return STDIN_FILENO;
    case StandardStream::Output:
        return STDOUT_FILENO;
    case StandardStream::Error:
        break;
    }
    return STDERR_FILENO;
}
}  // namespace

bool IsTerminal(StandardStream eStream) { return isatty(DescriptorOf(eStream)) == 1; }

void WriteToStream(StandardStream eStream, std::string_view strText)
{
    std::FILE* pStream = eStream == StandardStream::Error ? stderr : stdout;
    std::fwrite(strText.data(), 1, strText.size(), pStream);
    std::fflush(pStream);
}

void RouteStandardOutput() {}

int GetTerminalColumns()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    {
        return size.ws_col;
    }
    if (const char* pszColumns = std::getenv("COLUMNS"))
    {
        const int nColumns = std::atoi(pszColumns);
        if (nColumns > 0)
        {
            return nColumns;
        }
    }
    return 80;
}

CInterruptCatcher::CInterruptCatcher()
{
    g_bInterrupted.store(false);
    struct sigaction current;
    if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
    {
        return;
    }
    struct sigaction action
    {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Restarted, so that a read or a move that the interrupt meets is not made to fail.
    action.sa_flags = SA_RESTART;
    g_bInstalled = sigaction(SIGINT, &action, &g_previous) == 0;
}

CInterruptCatcher::~CInterruptCatcher()
{
    if (g_bInstalled)
    {
        sigaction(SIGINT, &g_previous, nullptr);
        g_bInstalled = false;
    }
}

bool CInterruptCatcher::IsRequested() { return g_bInterrupted.load(); }

void EndAsInterrupted()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
    raise(SIGINT);
    // Only where the interrupt cannot end the program (it is ignored, or blocked by a caller).
    std::_Exit(130);
}
