#include "ui/pass_progress.h"

#include <climits>
#include <exception>
#include <system_error>
#include <thread>

#include "engine/message_catalogue.h"
#include "engine/naming.h"
#include "engine/pass_report.h"
#include "framework/core/session_end.h"

namespace {
using Phase = CSequenceObserver::Phase;

// What the pass does now, in the words of the window's first line.
std::string DescribePhase(const CPassProgress::State& state)
{
    if (state.bStopRequested && state.ePhase != Phase::Undoing && state.ePhase != Phase::Naming)
    {
        return Translate("Cancelling...");
    }
    if (!state.bReported)
    {
        return Translate("Looking for the files to rename...");
    }
    switch (state.ePhase)
    {
    case Phase::Completing:
        return Translate("Finishing an earlier renaming that was interrupted...");
    case Phase::Parking:
        return FillIn(Translate("Step 1 of 2: moving the files aside into %1..."),
                      {kWorkFolderName});
    case Phase::Undoing:
        return Translate("Putting the files back under their old names...");
    case Phase::Naming:
        return Translate("Step 2 of 2: giving the files their new names...");
    }
    return "";
}

int ToBarValue(std::size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

// Joins the pass's thread on every way out, so that it never outlives what it works on.
class CThreadJoiner
{
public:
    explicit CThreadJoiner(std::thread& thread)
        : m_thread(thread)
    {}
    ~CThreadJoiner()
    {
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }
    CThreadJoiner(const CThreadJoiner&) = delete;
    CThreadJoiner& operator=(const CThreadJoiner&) = delete;

private:
    std::thread& m_thread;
};
}  // namespace

std::string FormatProgressCount(std::size_t nDone, std::size_t nTotal)
{
    return FillIn(TranslateCount(nTotal, "%1 of %n file", "%1 of %n files").c_str(),
                  {FormatCount(nDone)});
}

bool CPassProgress::OnProgress(Phase ePhase, std::size_t nDone, std::size_t nTotal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The session ends (logout, kill): the pass stops as after Cancel, where it still can.
    if (AfxIsSessionEnding())
    {
        m_state.bStopRequested = true;
    }
    m_state.bReported = true;
    m_state.ePhase = ePhase;
    m_state.nDone = nDone;
    m_state.nTotal = nTotal;
    PostLocked();
    return !m_state.bStopRequested;
}

void CPassProgress::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.bFinished = true;
        PostLocked();
    }
    m_finished.notify_all();
}

void CPassProgress::SetWindow(HWND hWnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hWnd = hWnd;
    m_bPosted = false;
}

CPassProgress::State CPassProgress::Read()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPosted = false;
    return m_state;
}

void CPassProgress::RequestStop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.bStopRequested = true;
}

bool CPassProgress::WaitFinished(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_finished.wait_for(lock, wait, [this]() { return m_state.bFinished; });
}

void CPassProgress::PostLocked()
{
    if (m_hWnd != nullptr && !m_bPosted)
    {
        m_bPosted = true;
        AfxPostMessage(m_hWnd, WM_PASS_PROGRESS);
    }
}

CPassProgressDlg::CPassProgressDlg(CPassProgress& progress)
    : CDialog(IDD_PROGRESS)
    , m_progress(progress)
{}

CPassProgressDlg::~CPassProgressDlg() = default;

const MessageMap* CPassProgressDlg::GetThisMessageMap()
{
    static const MessageMap map{
        CDialog::GetThisMessageMap(),
        {MapMessage(CPassProgress::WM_PASS_PROGRESS, &CPassProgressDlg::OnPassProgress)}};
    return &map;
}

const MessageMap* CPassProgressDlg::GetMessageMap() const { return GetThisMessageMap(); }

void CPassProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_ctrlProgress);
}

BOOL CPassProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The window stands for the program while it shows, in the taskbar too.
    const HICON hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
    SetIcon(hIcon, TRUE);
    SetIcon(hIcon, FALSE);
    // The caption follows the language in use, as the lines below it do.
    SetWindowText(Translate("kovix - renaming"));
    // From here on the pass's reports wake the window; what it reported before is read now.
    m_progress.SetWindow(m_hWnd);
    ShowProgress();
    return TRUE;
}

void CPassProgressDlg::OnCancel()
{
    // The pass decides when it stops; the window ends when the pass has.
    m_progress.RequestStop();
    ShowProgress();
}

LRESULT CPassProgressDlg::OnPassProgress(WPARAM, LPARAM)
{
    ShowProgress();
    return 0;
}

void CPassProgressDlg::ShowProgress()
{
    const CPassProgress::State state = m_progress.Read();
    if (state.bFinished)
    {
        m_progress.SetWindow(nullptr);
        EndDialog(IDOK);
        return;
    }
    const std::string strText = DescribePhase(state);
    if (strText != m_strShownText)
    {
        SetDlgItemText(IDC_PROGRESS_TEXT, strText.c_str());
        m_strShownText = strText;
    }
    if (state.bReported)
    {
        const std::string strCount = FormatProgressCount(state.nDone, state.nTotal);
        if (strCount != m_strShownCount)
        {
            SetDlgItemText(IDC_PROGRESS_COUNT, strCount.c_str());
            m_strShownCount = strCount;
        }
        if (state.nTotal != m_nShownTotal)
        {
            m_ctrlProgress.SetRange32(0, ToBarValue(state.nTotal));
            m_nShownTotal = state.nTotal;
        }
        m_ctrlProgress.SetPos(ToBarValue(state.nDone));
    }
    // A stop is honoured only while the files are moved aside; afterwards it cannot be had.
    const bool bCanStop =
        !state.bStopRequested &&
        !(state.bReported && (state.ePhase == Phase::Naming || state.ePhase == Phase::Undoing));
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
    {
        if ((pCancel->IsWindowEnabled() != FALSE) != bCanStop)
        {
            pCancel->EnableWindow(bCanStop);
        }
    }
}

SequenceReport
RunPassWithProgress(const std::function<SequenceReport(const SequenceOptions&)>& fnPass,
                    std::chrono::milliseconds showAfter)
{
    CPassProgress progress;
    SequenceReport report;
    std::exception_ptr pError;
    std::thread worker;
    try
    {
        worker = std::thread([&]() {
            try
            {
                SequenceOptions options;
                options.pObserver = &progress;
                report = fnPass(options);
            }
            catch (...)
            {
                pError = std::current_exception();
            }
            progress.Finish();
        });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the pass runs here, and nothing shows while it does.
        return fnPass(SequenceOptions());
    }
    {
        CThreadJoiner joiner(worker);
        if (!progress.WaitFinished(showAfter))
        {
            CPassProgressDlg dlg(progress);
            dlg.DoModal();
            progress.SetWindow(nullptr);
        }
    }
    if (pError)
    {
        std::rethrow_exception(pError);
    }
    return report;
}
