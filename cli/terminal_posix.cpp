/*
 * Asks the POSIX terminal calls what the program needs to know of its console, and holds back the
 * signals that would end a pass halfway. The catcher's constructor clears the recorded signal,
 * saves the dispositions it replaces and installs the handler, which records the first signal that
 * comes. The destructor puts the dispositions back but leaves the record, so that
 * InterruptedExitStatus and EndAsInterrupted can still go by it.
 */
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
// The signals that stop a pass as Ctrl+C does.
constexpr int kCaughtSignals[] = {SIGINT, SIGHUP, SIGTERM};
constexpr std::size_t kCaughtCount = sizeof kCaughtSignals / sizeof kCaughtSignals[0];

// The first signal caught, 0 before any. Set by the signal handler and read by other threads: a
// lock-free atomic is safe for both.
std::atomic<int> g_nSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// An entry holds a disposition to restore only where g_bInstalled is true at the same index.
struct sigaction g_previous[kCaughtCount];
bool g_bInstalled[kCaughtCount] = {};
struct sigaction g_previousPipe;
bool g_bPipeIgnored = false;

extern "C" void OnInterrupt(int nSignal)
{
    // The exchange succeeds only while the value is still 0: after a SIGHUP (1), a SIGTERM (15)
    // changes nothing and the exit status stays 128 + 1 = 129.
    int nNone = 0;
    g_nSignal.compare_exchange_strong(nNone, nSignal);
}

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

int SignalToEndWith()
{
    const int nSignal = g_nSignal.load();
    return nSignal != 0 ? nSignal : SIGINT;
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
    // A terminal may report 0 columns, which counts as not known. COLUMNS is tried next; atoi
    // gives 0 for text that is no number, and that leads to 80.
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
    // Cleared before a handler is installed: done afterwards, it could wipe out a signal that had
    // just come.
    g_nSignal.store(0);
    struct sigaction action
    {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Restarted, so that a read or a move that the signal meets is not made to fail.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kCaughtCount; ++i)
    {
        struct sigaction current;
        // With a null new action, sigaction only reads the current one. A skipped signal keeps
        // g_bInstalled false, so the destructor leaves it alone too.
        if (sigaction(kCaughtSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        {
            continue;
        }
        g_bInstalled[i] = sigaction(kCaughtSignals[i], &action, &g_previous[i]) == 0;
    }
    struct sigaction ignore
    {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    g_bPipeIgnored = sigaction(SIGPIPE, &ignore, &g_previousPipe) == 0;
}

CInterruptCatcher::~CInterruptCatcher()
{
    for (std::size_t i = 0; i < kCaughtCount; ++i)
    {
        if (g_bInstalled[i])
        {
            sigaction(kCaughtSignals[i], &g_previous[i], nullptr);
            g_bInstalled[i] = false;
        }
    }
    if (g_bPipeIgnored)
    {
        sigaction(SIGPIPE, &g_previousPipe, nullptr);
        g_bPipeIgnored = false;
    }
}

bool CInterruptCatcher::IsRequested() { return g_nSignal.load() != 0; }

int InterruptedExitStatus() { return 128 + SignalToEndWith(); }

void EndAsInterrupted()
{
    const int nSignal = SignalToEndWith();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // The handler may still be installed, and would only record the raised signal. A blocked
    // signal would stay pending, so it is unblocked before raise.
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(nSignal, &action, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, nSignal);
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    raise(nSignal);
    // Only where the signal cannot end the program (it is ignored, or blocked by a caller).
    std::_Exit(128 + nSignal);
}
