// The progress bar ("msctls_progress32") and messages posted from another thread.
#include "framework_test_support.h"

#include <thread>
#include <vector>

namespace {

class ProgressBarTest : public FrameworkTest
{};

TEST_F(ProgressBarTest, KeepsItsPositionInsideItsRange)
{
    CDialog dlg(IDD_PROGRESS_BAR);
    RunModal(dlg, [](CDialog& d) {
        CProgressCtrl bar;
        ASSERT_TRUE(bar.SubclassDlgItem(IDC_PROGRESS_BAR, &d));
        ASSERT_EQ(NativeKindOf(bar.m_hWnd), NativeKind::ProgressBar);
        // Reads the native control, so that the checks compare it with what GetPos reports.
        auto shown = [&bar]() { return NativeProgressOf(bar.m_hWnd); };
        // The window system's start: 0 to 100, empty.
        EXPECT_EQ(shown().nLower, 0);
        EXPECT_EQ(shown().nUpper, 100);
        EXPECT_EQ(bar.GetPos(), 0);

        bar.SetRange32(0, 200000);
        EXPECT_EQ(shown().nUpper, 200000);
        struct Case
        {
            // SetPos returns the position before the call, so the cases build on each other and
            // their order matters: -5 returns 12345 and is held at 0, then 999999 returns that 0
            // and is held at 200000.
            int nSet, nPrevious, nShown;
        } const cases[] = {{12345, 0, 12345}, {-5, 12345, 0}, {999999, 0, 200000}};
        for (const Case& c : cases)
        {
            EXPECT_EQ(bar.SetPos(c.nSet), c.nPrevious) << c.nSet;
            EXPECT_EQ(bar.GetPos(), c.nShown) << c.nSet;
            EXPECT_EQ(shown().nPos, c.nShown) << c.nSet;
        }
        // A narrower range brings the position inside it.
        bar.SetRange32(10, 50);
        // The position was still 200000 from the last case; no SetPos comes between.
        EXPECT_EQ(bar.GetPos(), 50);
        EXPECT_EQ(shown().nLower, 10);
        EXPECT_EQ(shown().nPos, 50);
        bar.Detach();
        d.EndDialog(IDCANCEL);
    });
}

// Takes the messages posted to it: records each one's parameter and the thread it arrived on,
// and ends itself at the last.
class CPostedDlg : public CDialog
{
public:
    static constexpr UINT WM_TEST_POSTED = WM_APP + 7;

    CPostedDlg()
        : CDialog(IDD_PROGRESS_BAR)
    {}

    static const MessageMap* GetThisMessageMap()
    {
        // Chained to the map of CDialog, which keeps handling the messages not listed here.
        static const MessageMap map{CDialog::GetThisMessageMap(),
                                    {MapMessage(WM_TEST_POSTED, &CPostedDlg::OnPosted)}};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    LRESULT OnPosted(WPARAM wParam, LPARAM lParam)
    {
        m_vecParams.push_back(static_cast<int>(wParam));
        // Once false it stays false, so a single message on a wrong thread shows at the end.
        m_bOnThisThread = m_bOnThisThread && std::this_thread::get_id() == m_interfaceThread;
        // A non-zero lParam marks the last message.
        if (lParam != 0)
        {
            EndDialog(IDOK);
        }
        return 0;
    }

    std::vector<int> m_vecParams;
    // Taken at construction, so the dialog must be constructed on the interface thread.
    std::thread::id m_interfaceThread = std::this_thread::get_id();
    bool m_bOnThisThread = true;
};

TEST_F(ProgressBarTest, MessagesPostedFromAnotherThreadArriveInOrderOnTheInterfaceThread)
{
    // A message for a window that is gone is dropped.
    HWND hGone = nullptr;
    {
        CDialog gone(IDD_PROGRESS_BAR);
        RunModal(gone, [&hGone](CDialog& d) {
            hGone = d.m_hWnd;
            d.EndDialog(IDCANCEL);
        });
    }
    // Posting still reports success. Were the message to reach the dialog below, 99 would be
    // recorded and lParam 1 would end it early, so the exact list checked at the end rules that
    // out.
    EXPECT_TRUE(AfxPostMessage(hGone, CPostedDlg::WM_TEST_POSTED, 99, 1));

    CPostedDlg dlg;
    EXPECT_EQ(RunModal(dlg,
                       [](CDialog& d) {
                           // The worker gets only the handle and never touches the dialog object.
                           const HWND hWnd = d.m_hWnd;
                           std::thread worker([hWnd]() {
                               for (int i = 1; i <= 5; ++i)
                               {
                                   AfxPostMessage(hWnd, CPostedDlg::WM_TEST_POSTED, i, i == 5);
                               }
                           });
                           // The interface thread waits here, so all five messages are posted
                           // before the loop starts to deliver them.
                           worker.join();
                           // Runs until the fifth message, the one with lParam 1, ends the dialog
                           // with IDOK.
                           AfxRunDialogLoop(d);
                       }),
              IDOK);
    EXPECT_EQ(dlg.m_vecParams, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(dlg.m_bOnThisThread);
}

}  // namespace
