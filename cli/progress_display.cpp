#include "cli/progress_display.h"

#include <algorithm>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/terminal.h"

namespace {
using Phase = CSequenceObserver::Phase;
using Clock = std::chrono::steady_clock;

constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);

const char* PhaseText(Phase ePhase)
{
    switch (ePhase)
    {
    case Phase::Completing:
        return "completing an interrupted renaming";
    case Phase::Parking:
        return "step 1 of 2: moving the files into rename.tmp";
    case Phase::Undoing:
        return "putting the files back under their old names";
    case Phase::Naming:
        break;
    }
    return "step 2 of 2: giving the files their new names";
}

void WriteError(const std::string& strText)
{
    std::fwrite(strText.data(), 1, strText.size(), stderr);
    std::fflush(stderr);
}
}  // namespace

std::string FormatProgressLine(Phase ePhase, std::size_t nDone, std::size_t nTotal, int nColumns)
{
    const std::string strTotal = std::to_string(nTotal);
    std::string strDone = std::to_string(std::min(nDone, nTotal));
    // The count keeps its width, so that the line does not jump as it grows.
    strDone.insert(0, strTotal.size() - std::min(strTotal.size(), strDone.size()), ' ');
    const std::string strPrefix = std::string(kProgramName) + ": ";
    const std::string strTail = "  " + strDone + "/" + strTotal + "  " + PhaseText(ePhase);

    const int nLimit = std::max(nColumns - 3, 1);
    const int nFree = nLimit - static_cast<int>(strPrefix.size() + strTail.size()) - 2;
    const std::size_t nBar = static_cast<std::size_t>(std::clamp(nFree, 10, 40));
    const std::size_t nFilled = nTotal == 0 ? nBar : nBar * std::min(nDone, nTotal) / nTotal;

    std::string strLine = strPrefix + "[" + std::string(nFilled, '#') +
                          std::string(nBar - nFilled, '.') + "]" + strTail;
    if (strLine.size() > static_cast<std::size_t>(nLimit))
    {
        strLine.resize(static_cast<std::size_t>(nLimit));
    }
    return strLine;
}

std::string InterruptMessage(Phase ePhase)
{
    switch (ePhase)
    {
    case Phase::Completing:
        return "finishing the interrupted renaming first: it cannot be stopped half-way";
    case Phase::Parking:
    case Phase::Undoing:
        return "stopping: every file goes back under its old name";
    case Phase::Naming:
        break;
    }
    return "finishing: the files are taking their new names and cannot be stopped now";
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
                WriteError(std::string(kProgramName) + ": " + strMessage + "\n");
                m_strLastMessage = strMessage;
            }
        }
        if (m_bDrawBar && nPhase >= 0 && Clock::now() - start >= kQuietTime)
        {
            Draw(FormatProgressLine(ePhase, m_nDone.load(), m_nTotal.load(), m_nColumns));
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
    WriteError(strShown);
    m_bLineShown = true;
}

void CProgressDisplay::ClearLine()
{
    if (m_bLineShown)
    {
        WriteError("\r" + std::string(LineWidth(), ' ') + "\r");
        m_bLineShown = false;
    }
}

std::size_t CProgressDisplay::LineWidth() const
{
    return static_cast<std::size_t>(std::max(m_nColumns - 3, 1));
}
