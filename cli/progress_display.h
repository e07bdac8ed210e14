#ifndef CLI_PROGRESS_DISPLAY_H
#define CLI_PROGRESS_DISPLAY_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "engine/sequence_pass.h"

// The progress line for nDone of nTotal entries of a phase, at most nColumns - 3 bytes wide:
// the last columns stay free, so that neither the line nor the "^C" a terminal echoes after it
// wraps, and the line can be erased again. The program's name, a bar of '#' and '.', the
// percentage, then as far as they fit: the count ("84,000/200,000"), the time left when
// nSecondsLeft is not negative ("about 12 s left"), and what the phase does, in full or short
// ("step 1 of 2").
std::string FormatProgressLine(CSequenceObserver::Phase ePhase, std::size_t nDone,
                               std::size_t nTotal, int nColumns, long nSecondsLeft = -1);

// The time left as the progress line says it: "about 12 s left", "about 3 min left",
// "about 1 h 5 min left".
std::string FormatTimeLeft(long nSeconds);

// What the program says when an interrupt (Ctrl+C) meets the pass in a phase: in the first
// phase that it stops and puts everything back, in the second that it can no longer stop and
// finishes. Without the program's name.
std::string InterruptMessage(CSequenceObserver::Phase ePhase);

// Follows a pass on standard error. A thread of its own draws the progress line on the terminal
// once the pass has run for about half a second, and from then on about ten times a second, so
// that even a single slow move does not leave the screen still; after a phase has run for a few
// seconds the line also tells the time it has left. It says what an interrupt does as soon as
// one comes. Without a bar (standard error is no terminal) it only says that. Once a write to
// standard error fails (a pipe whose reader is gone), it writes nothing more.
// The pass is asked to stop as soon as an interrupt was caught (CInterruptCatcher).
//
// Nothing else may write to standard error while the object lives; the destructor takes the
// progress line away again.
class CProgressDisplay : public CSequenceObserver
{
public:
    CProgressDisplay(bool bDrawBar, int nColumns);
    ~CProgressDisplay() override;
    CProgressDisplay(const CProgressDisplay&) = delete;
    CProgressDisplay& operator=(const CProgressDisplay&) = delete;

    bool OnProgress(Phase ePhase, std::size_t nDone, std::size_t nTotal) override;

private:
    void Follow();
    void Draw(const std::string& strLine);
    void ClearLine();
    void Write(const std::string& strText);
    std::size_t LineWidth() const;

    const bool m_bDrawBar;
    const int m_nColumns;
    std::atomic<int> m_nPhase{-1};  // the phase as a number, -1 before the first report
    std::atomic<std::size_t> m_nDone{0};
    std::atomic<std::size_t> m_nTotal{0};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bEnding = false;

    bool m_bLineShown = false;  // only the following thread touches these three
    bool m_bErrorGone = false;
    std::string m_strLastMessage;
    std::thread m_follower;
};

#endif  // CLI_PROGRESS_DISPLAY_H
