// The progress window of a long renaming: the pass on a thread of its own, the window that
// follows its observer, and Cancel while the files are aside.
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "dialog_runner.h"
#include "test_folders.h"
#include "ui/pass_progress.h"

namespace {

using Phase = CSequenceObserver::Phase;

constexpr std::chrono::hours kNever{1};

// Lets a test and the pass's thread take turns: the pass waits at each checkpoint until the
// test lets it go on. Whatever happens in the test, its end lets the pass run to its end.
class CCheckpoints
{
public:
    // The pass's thread: checkpoint n is reached; waits until the test releases it.
    void Reach(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_nReached = n;
        m_changed.notify_all();
        m_changed.wait(lock, [&]() { return m_nReleased >= n; });
    }
    // The test's thread.
    void WaitReached(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&]() { return m_nReached >= n; });
    }
    void Release(int n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nReleased = n;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nReached = 0;
    int m_nReleased = 0;
};

// Releases every checkpoint when a test's action ends, also by a failed assertion.
struct ReleaseAll
{
    CCheckpoints& points;
    ~ReleaseAll() { points.Release(INT_MAX); }
};

std::string Text(CDialog& dlg, int nID) { return ItemText(dlg, nID); }

bool CancelEnabled(CDialog& dlg) { return dlg.GetDlgItem(IDCANCEL)->IsWindowEnabled() != FALSE; }

NativeProgress BarOf(CDialog& dlg)
{
    return NativeProgressOf(dlg.GetDlgItem(IDC_PROGRESS_BAR)->m_hWnd);
}

TEST(PassProgress, CountsWithThousandsSeparators)
{
    const struct
    {
        std::size_t nDone, nTotal;
        const char* pszExpected;
    } cases[] = {
        {0, 1, "0 of 1 file"},
        {999, 1000, "999 of 1,000 files"},
        {12345, 200000, "12,345 of 200,000 files"},
        {1234567, 1234567, "1,234,567 of 1,234,567 files"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FormatProgressCount(c.nDone, c.nTotal), c.pszExpected);
    }
}

TEST(PassProgress, APassThatEndsSoonShowsNothing)
{
    CDialogRunner runner;
    const SequenceReport report = RunPassWithProgress(
        [](const SequenceOptions& options) {
            EXPECT_NE(options.pObserver, nullptr);
            options.pObserver->OnProgress(Phase::Parking, 0, 3);
            SequenceReport done;
            done.bStarted = true;
            done.nRenamed = 3;
            return done;
        },
        kNever);
    EXPECT_EQ(report.nRenamed, 3u);
    EXPECT_TRUE(runner.m_vecRan.empty());
}

TEST(PassProgress, AnExceptionOfThePassIsThrownAgainOnceItsThreadHasEnded)
{
    CDialogRunner runner;
    EXPECT_THROW(RunPassWithProgress(
                     [](const SequenceOptions&) -> SequenceReport {
                         throw std::runtime_error("the pass failed");
                     },
                     kNever),
                 std::runtime_error);
}

// The window shows what the observer last reported, offers Cancel while the files are moved
// aside and not while they take their new names, and ends itself when the pass has ended.
TEST(PassProgress, TheWindowFollowsThePassAndEndsWithIt)
{
    CCheckpoints points;
    CDialogRunner runner;
    runner.OnDialog(IDD_PROGRESS, [&](CDialog& dlg) {
        ReleaseAll release{points};
        auto show = [&dlg]() { dlg.SendMessage(CPassProgress::WM_PASS_PROGRESS); };

        points.WaitReached(1);
        EXPECT_EQ(Text(dlg, IDC_PROGRESS_TEXT), "Looking for the files to rename...");
        EXPECT_EQ(Text(dlg, IDC_PROGRESS_COUNT), "");
        EXPECT_TRUE(CancelEnabled(dlg));
        points.Release(1);

        points.WaitReached(2);
        show();
        EXPECT_EQ(Text(dlg, IDC_PROGRESS_TEXT),
                  "Step 1 of 2: moving the files aside into rename.tmp...");
        EXPECT_EQ(Text(dlg, IDC_PROGRESS_COUNT), "1,234 of 1,500 files");
        EXPECT_EQ(BarOf(dlg).nUpper, 1500);
        EXPECT_EQ(BarOf(dlg).nPos, 1234);
        EXPECT_TRUE(CancelEnabled(dlg));
        points.Release(2);

        points.WaitReached(3);
        show();
        EXPECT_EQ(Text(dlg, IDC_PROGRESS_TEXT), "Step 2 of 2: giving the files their new names...");
        EXPECT_EQ(Text(dlg, IDC_PROGRESS_COUNT), "500 of 1,500 files");
        EXPECT_EQ(BarOf(dlg).nPos, 500);
        EXPECT_FALSE(CancelEnabled(dlg));
        // Neither Esc nor the close box can stop this phase, nor end the window.
        AfxPressKey(&dlg, VK_ESCAPE);
        dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        EXPECT_FALSE(dlg.IsEnded());
        points.Release(3);

        // The pass's end, posted from its thread, ends the window.
        AfxRunDialogLoop(dlg);
        EXPECT_EQ(dlg.GetModalResult(), IDOK);
    });

    bool bStopAsked = false;
    const SequenceReport report = RunPassWithProgress(
        [&](const SequenceOptions& options) {
            CSequenceObserver& observer = *options.pObserver;
            points.Reach(1);
            observer.OnProgress(Phase::Parking, 0, 1500);
            observer.OnProgress(Phase::Parking, 1234, 1500);
            points.Reach(2);
            observer.OnProgress(Phase::Parking, 1500, 1500);
            bStopAsked = !observer.OnProgress(Phase::Naming, 500, 1500);
            points.Reach(3);
            SequenceReport done;
            done.bStarted = true;
            done.nRenamed = 1500;
            return done;
        },
        std::chrono::milliseconds(0));

    EXPECT_EQ(runner.m_vecRan, std::vector<UINT>{IDD_PROGRESS});
    EXPECT_EQ(report.nRenamed, 1500u);
    EXPECT_FALSE(bStopAsked);
}

// Forwards every report, and holds the pass at the end of moving the files aside, when every
// file of the run is in the work folder.
class CHoldWhenAllAside : public CSequenceObserver
{
public:
    CHoldWhenAllAside(CSequenceObserver& inner, CCheckpoints& points)
        : m_inner(inner)
        , m_points(points)
    {}

    bool OnProgress(Phase ePhase, std::size_t nDone, std::size_t nTotal) override
    {
        if (ePhase == Phase::Parking && nDone == nTotal)
        {
            m_points.Reach(1);
        }
        return m_inner.OnProgress(ePhase, nDone, nTotal);
    }

private:
    CSequenceObserver& m_inner;
    CCheckpoints& m_points;
};

TEST(PassProgress, CancelWhileTheFilesAreAsideLeavesTheFolderAsItWas)
{
    CTempFolder folder;
    for (const char* pszName : {"img4.jpg", "img9.jpg", "img12.jpg", "img30.jpg", "notes.txt"})
    {
        WriteFile(folder / pszName, pszName);
    }
    const auto before = ReadLayout(folder.GetPath());
    SequenceRequest request;
    request.strPath = folder / "img4.jpg";
    request.strBase = "img";
    request.nWidth = 2;

    CCheckpoints points;
    CDialogRunner runner;
    runner.OnDialog(IDD_PROGRESS, [&](CDialog& dlg) {
        ReleaseAll release{points};
        points.WaitReached(1);
        // Every file of the run is in the work folder now.
        EXPECT_EQ(ReadLayout(folder.GetPath()).count("rename.tmp/img30.jpg"), 1u);
        AfxClickButton(&dlg, IDCANCEL);
        EXPECT_EQ(Text(dlg, IDC_PROGRESS_TEXT), "Cancelling...");
        EXPECT_FALSE(CancelEnabled(dlg));
        EXPECT_FALSE(dlg.IsEnded());
        points.Release(1);
        AfxRunDialogLoop(dlg);
    });

    const SequenceReport report = RunPassWithProgress(
        [&](const SequenceOptions& options) {
            CHoldWhenAllAside hold(*options.pObserver, points);
            SequenceOptions held = options;
            held.pObserver = &hold;
            return RunSequencePass(request, held);
        },
        std::chrono::milliseconds(0));

    EXPECT_EQ(runner.m_vecRan, std::vector<UINT>{IDD_PROGRESS});
    EXPECT_TRUE(report.bCancelled);
    EXPECT_TRUE(report.bUndone);
    EXPECT_EQ(report.nRenamed, 0u);
    EXPECT_EQ(ReadLayout(folder.GetPath()), before);
}

}  // namespace
