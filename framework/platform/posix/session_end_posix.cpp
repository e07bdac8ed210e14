// SIGTERM and SIGHUP, noted while a watch exists. The handler only stores the signal, which a
// lock-free atomic makes safe from a handler and from every thread; SA_RESTART keeps the
// work's reads and moves from failing with EINTR when the signal meets them.
#include "framework/core/session_end.h"

#include <atomic>
#include <cstdlib>

#include <signal.h>

namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGHUP};

std::atomic<int> g_nNotedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteSessionEnd(int nSignal)
{
    int nNone = 0;
    g_nNotedSignal.compare_exchange_strong(nNone, nSignal);
}

}  // namespace

struct CSessionEndWatch::Impl
{
    struct sigaction previous[2];
    bool bInstalled[2] = {false, false};
};

CSessionEndWatch::CSessionEndWatch(const std::string&)
    : m_pImpl(std::make_unique<Impl>())
{
    struct sigaction action
    {};
    action.sa_handler = NoteSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
    {
        // A signal that the program's starter made it ignore stays ignored.
        struct sigaction current;
        if (sigaction(kWatchedSignals[i], nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
        {
            m_pImpl->bInstalled[i] =
                sigaction(kWatchedSignals[i], &action, &m_pImpl->previous[i]) == 0;
        }
    }
}

CSessionEndWatch::~CSessionEndWatch()
{
    for (int i = 0; i < 2; ++i)
    {
        if (m_pImpl->bInstalled[i])
        {
            sigaction(kWatchedSignals[i], &m_pImpl->previous[i], nullptr);
        }
    }
}

bool AfxIsSessionEnding() { return g_nNotedSignal.load() != 0; }

void AfxEndForSessionEnd()
{
    const int nSignal = g_nNotedSignal.load();
    if (nSignal == 0)
    {
        return;
    }
    signal(nSignal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, nSignal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(nSignal);
    // Only where the signal cannot end the program (a caller blocks it in another way).
    std::_Exit(128 + nSignal);
}
