#include "cli/progress_display.h"

#include <algorithm>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/terminal.h"
#include "engine/message_catalogue.h"
#include "engine/naming.h"
#include "engine/pass_report.h"

namespace {
using Phase = CSequenceObserver::Phase;
using Clock = std::chrono::steady_clock;

constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);

constexpr auto kTimeLeftAfter = std::chrono::seconds(3);

// What the phase does, in full and short.
std::string PhaseText(Phase ePhase, bool bShort)
{
    switch (ePhase)
    {
    case Phase::Completing:
        return bShort ? Translate("completing") : Translate("completing an interrupted renaming");
    case Phase::Parking:
        return bShort ? Translate("step 1 of 2")
                      : FillIn(Translate("step 1 of 2: moving into %1"), {kWorkFolderName});
    case Phase::Undoing:
        return bShort ? Translate("putting back") : Translate("putting the files back");
    case Phase::Naming:
        break;
    }
    return bShort ? Translate("step 2 of 2") : Translate("step 2 of 2: giving the new names");
}
}  // namespace

std::string FormatTimeLeft(long nSeconds)
{
    if (nSeconds < 60)
    {
        return FillIn(Translate("about %1 s left"), {std::to_string(std::max(nSeconds, 1L))});
    }
    const long nMinutes = (nSeconds + 59) / 60;
    if (nMinutes < 60)
    {
        return FillIn(Translate("about %1 min left"), {std::to_string(nMinutes)});
    }
    return FillIn(Translate("about %1 h %2 min left"),
                  {std::to_string(nMinutes / 60), std::to_string(nMinutes % 60)});
}

std::string FormatProgressLine(Phase ePhase, std::size_t nDone, std::size_t nTotal, int nColumns,
                               long nSecondsLeft)
{
    nDone = std::min(nDone, nTotal);
    const std::string strTotal = FormatCount(nTotal);
    std::string strDone = FormatCount(nDone);
    // The count and the percentage keep their width, so that the line does not jump as it grows.
    strDone.insert(0, strTotal.size() - std::min(strTotal.size(), strDone.size()), ' ');
    std::string strPercent = std::to_string(nTotal == 0 ? 100 : nDone * 100 / nTotal) + "%";
    strPercent.insert(0, 4 - std::min<std::size_t>(4, strPercent.size()), ' ');
    const std::string strPrefix = std::string(kProgramName) + ": ";
    const std::string strCount = "  " + strDone + "/" + strTotal;
    const std::string strTime =
        nSecondsLeft < 0 ? std::string() : "  " + FormatTimeLeft(nSecondsLeft);
    const std::string strLong = "  " + PhaseText(ePhase, false);
    const std::string strShort = "  " + PhaseText(ePhase, true);

    // The first of these tails that leaves the bar its least width: the phase in few words
    // before the count goes, the count before the time left, the phase before the time left.
    constexpr std::size_t kLeastBar = 10;
    constexpr std::size_t kMostBar = 40;
    const std::size_t nLimit = static_cast<std::size_t>(std::max(nColumns - 3, 1));
    const std::size_t nFixed = strPrefix.size() + 2 + 1 + strPercent.size();
    const std::string tails[] = {strCount + strTime + strLong,
                                 strTime + strLong,
                                 strCount + strTime + strShort,
                                 strTime + strShort,
                                 strTime,
                                 strShort,
                                 std::string()};
    std::string strTail;
    for (const std::string& strCandidate : tails)
    {
        strTail = strCandidate;
        if (nFixed + kLeastBar + strTail.size() <= nLimit)
        {
            break;
        }
    }
    const std::size_t nRoom =
        nLimit > nFixed + strTail.size() ? nLimit - nFixed - strTail.size() : 0;
    const std::size_t nBar = std::clamp(nRoom, kLeastBar, kMostBar);
    const std::size_t nFilled = nTotal == 0 ? nBar : nBar * nDone / nTotal;

    std::string strLine = strPrefix + "[" + std::string(nFilled, '#') +
                          std::string(nBar - nFilled, '.') + "] " + strPercent + strTail;
    if (strLine.size() > nLimit)
    {
        strLine.resize(nLimit);
    }
    return strLine;
}

std::string InterruptMessage(Phase ePhase)
{
    switch (ePhase)
    {
    case Phase::Completing:
        return Translate("finishing the interrupted renaming first: it cannot be stopped half-way");
    case Phase::Parking:
    case Phase::Undoing:
        return Translate("stopping: every file goes back under its old name");
    case Phase::Naming:
        break;
    }
    return Translate("finishing: the files are taking their new names and cannot be stopped now");
}

CProgressDisplay::CProgressDisplay(bool bDrawBar, int nColumns)
    : m_bDrawBar(bDrawBar)
    , m_nColumns(nColumns)
{
    m_follower = std::thread([this] { Follow(); });
}

CProgressDisplay::~CProgressDisplay()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bEnding = true;
    }
    m_wake.notify_one();
    m_follower.join();
    ClearLine();
}

bool CProgressDisplay::OnProgress(Phase ePhase, std::size_t nDone, std::size_t nTotal)
{
    m_nTotal.store(nTotal);
    m_nDone.store(nDone);
    m_nPhase.store(static_cast<int>(ePhase));
    return !CInterruptCatcher::IsRequested();
}

void CProgressDisplay::Follow()
{
    const Clock::time_point start = Clock::now();
    Clock::time_point phaseStart = start;
    int nShownPhase = -1;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, kRedrawTime, [this] { return m_bEnding; }))
    {
        lock.unlock();
        const int nPhase = m_nPhase.load();
        // Before the first phase the pass is still reading the folder; a stop takes effect as
        // the first phase begins.
        const Phase ePhase = nPhase < 0 ? Phase::Parking : static_cast<Phase>(nPhase);
        if (CInterruptCatcher::IsRequested())
        {
            const std::string strMessage = InterruptMessage(ePhase);
            if (strMessage != m_strLastMessage)
            {
                ClearLine();
                Write(std::string(kProgramName) + ": " + strMessage + "\n");
                m_strLastMessage = strMessage;
            }
        }
        const Clock::time_point now = Clock::now();
        if (nPhase != nShownPhase)
        {
            nShownPhase = nPhase;
            phaseStart = now;
        }
        if (m_bDrawBar && nPhase >= 0 && now - start >= kQuietTime)
        {
            const std::size_t nDone = m_nDone.load();
            const std::size_t nTotal = m_nTotal.load();
            // The rest of the phase at the pace it has kept so far.
            long nSecondsLeft = -1;
            if (now - phaseStart >= kTimeLeftAfter && nDone > 0 && nDone < nTotal)
            {
                const double dElapsed = std::chrono::duration<double>(now - phaseStart).count();
                nSecondsLeft = static_cast<long>(dElapsed * static_cast<double>(nTotal - nDone) /
                                                     static_cast<double>(nDone) +
                                                 0.5);
            }
            Draw(FormatProgressLine(ePhase, nDone, nTotal, m_nColumns, nSecondsLeft));
        }
        lock.lock();
    }
}

// The line is always as wide as the widest progress line, padded with spaces, so that it covers
// the one before it without a control sequence, which not every console knows.
void CProgressDisplay::Draw(const std::string& strLine)
{
    std::string strShown = "\r" + strLine;
    strShown.resize(1 + LineWidth(), ' ');
    Write(strShown);
    m_bLineShown = true;
}

void CProgressDisplay::ClearLine()
{
    if (m_bLineShown)
    {
        Write("\r" + std::string(LineWidth(), ' ') + "\r");
        m_bLineShown = false;
    }
}

std::size_t CProgressDisplay::LineWidth() const
{
    return static_cast<std::size_t>(std::max(m_nColumns - 3, 1));
}

// A pipe whose reader is gone fails every later write too (with EPIPE, SIGPIPE being ignored
// while the pass runs); the display then stays silent, and the pass goes on.
void CProgressDisplay::Write(const std::string& strText)
{
    if (m_bErrorGone)
    {
        return;
    }
    if (std::fwrite(strText.data(), 1, strText.size(), stderr) != strText.size() ||
        std::fflush(stderr) != 0)
    {
        m_bErrorGone = true;
        m_bLineShown = false;
        std::clearerr(stderr);
    }
}
