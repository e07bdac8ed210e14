#ifndef UI_PASS_PROGRESS_H
#define UI_PASS_PROGRESS_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "engine/sequence_pass.h"
#include "framework/core/afx.h"
#include "res/resource.h"

// How long a pass runs before its progress window shows: a shorter one shows nothing.
inline constexpr std::chrono::milliseconds kProgressWindowDelay{500};

// "12,345 of 200,000 files": the count of a phase, the numbers with thousands separators.
std::string FormatProgressCount(std::size_t nDone, std::size_t nTotal);

// What a running pass shares with its progress window. The pass's thread reports through the
// observer and says when the pass has ended; the interface thread reads the latest state and
// may ask the pass to stop. An end of the session noted by a CSessionEndWatch asks it to stop
// too, at its next report. Every member is safe from either thread.
//
// While a window is set, each report posts it WM_PASS_PROGRESS, but only when the window has
// read everything posted before (Read), so that a fast pass does not flood the interface's
// queue.
class CPassProgress : public CSequenceObserver
{
public:
    // The message the progress window gets when there is something new to show.
    static constexpr UINT WM_PASS_PROGRESS = WM_APP + 1;

    struct State
    {
        bool bReported = false;  // the pass has reported at least once
        Phase ePhase = Phase::Parking;
        std::size_t nDone = 0;
        std::size_t nTotal = 0;
        bool bStopRequested = false;
        bool bFinished = false;  // the pass has ended; its report is ready
    };

    // The pass's thread.
    bool OnProgress(Phase ePhase, std::size_t nDone, std::size_t nTotal) override;
    void Finish();

    // The interface thread. SetWindow(nullptr) stops the posts; a window is set only while it
    // exists.
    void SetWindow(HWND hWnd);
    State Read();
    // Asks the pass to stop; it does so only while it moves the files aside (the Parking
    // phase), and then puts every file back.
    void RequestStop();
    // Waits at most wait for the pass to end; true when it has.
    bool WaitFinished(std::chrono::milliseconds wait);

private:
    void PostLocked();

    std::mutex m_mutex;
    std::condition_variable m_finished;
    State m_state;
    HWND m_hWnd = nullptr;
    bool m_bPosted = false;
};

// The progress window (template IDD_PROGRESS): what the pass does now, a bar and the count of
// the phase, and Cancel. It follows a CPassProgress and ends itself, with IDOK, once the pass
// has ended; nothing else ends it. Cancel (its button, Esc, the close box) asks the pass to stop
// and waits for it; it works while the files are moved aside and is disabled once they take
// their new names, which cannot be stopped.
class CPassProgressDlg : public CDialog
{
public:
    explicit CPassProgressDlg(CPassProgress& progress);
    ~CPassProgressDlg() override;

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    LRESULT OnPassProgress(WPARAM wParam, LPARAM lParam);

private:
    // Shows the latest state, or ends the dialog when the pass has ended.
    void ShowProgress();

    CPassProgress& m_progress;
    CProgressCtrl m_ctrlProgress;
    std::string m_strShownText;
    std::string m_strShownCount;
    std::size_t m_nShownTotal = static_cast<std::size_t>(-1);
};

// Runs fnPass on a thread of its own, with a CPassProgress as its observer, and waits for it
// to end. A pass that ends within showAfter shows nothing; one that runs longer shows the
// progress window, modal, until it ends. Returns the pass's report; an exception that leaves
// fnPass is thrown again here, once the thread has ended. The thread is always waited for,
// also when the window cannot be shown. Where the system gives no thread, fnPass runs on the
// calling thread, without an observer, and nothing shows.
SequenceReport
RunPassWithProgress(const std::function<SequenceReport(const SequenceOptions&)>& fnPass,
                    std::chrono::milliseconds showAfter = kProgressWindowDelay);

#endif  // UI_PASS_PROGRESS_H
