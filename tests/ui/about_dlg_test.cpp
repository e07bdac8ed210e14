// The About entry of the main dialog's system menu and the About box it opens.
#include <gtest/gtest.h>

#include "dialog_runner.h"
#include "framework/core/window_system.h"
#include "ui/about_dlg.h"
#include "ui/sequence_dlg.h"

namespace {

// Drives the main dialog and its About box as a user would, with CDialogRunner standing in for the
// user. Each action is registered by template id before DoModal and runs inside it, so the checks
// happen while the dialog is up. An action has to close its dialog itself, and the result of
// DoModal then shows how it was closed.
TEST(AboutEntry, IsAppendedOnceAfterASeparatorAtTheEndOfTheSystemMenu)
{
    CDialogRunner runner;
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        CMenu* pMenu = dlg.GetSystemMenu(FALSE);
        // A failed ASSERT leaves only the lambda; the runner then finds the dialog still open and
        // ends it with IDABORT, so DoModal returns.
        ASSERT_NE(pMenu, nullptr);
        const std::vector<MenuItem>& items = pMenu->GetItems();
        ASSERT_GE(items.size(), 3u);
        const MenuItem& about = items[items.size() - 1];
        EXPECT_EQ(about.nFlags, static_cast<UINT>(MF_STRING));
        EXPECT_EQ(about.nID, static_cast<UINT>(IDM_ABOUTBOX));
        EXPECT_EQ(about.strText, AfxFromUtf16(u"ﾊﾞｰｼﾞｮﾝ情報(kovix) (&A)..."));
        EXPECT_EQ(items[items.size() - 2].nFlags & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
        size_t nAboutItems = 0;
        for (const MenuItem& item : items)
        {
            nAboutItems += item.nID == IDM_ABOUTBOX ? 1 : 0;
        }
        EXPECT_EQ(nAboutItems, 1u);
        AfxClickButton(&dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(AboutEntry, EveryCommandWordOfTheEntryOpensTheAboutBoxModally)
{
    CDialogRunner runner;
    CPresetDlg dlg;
    int nAboutRuns = 0;
    runner.OnDialog(IDD_ABOUTBOX, [&](CDialog& about) {
        ++nAboutRuns;
        EXPECT_EQ(about.GetOwner(), &dlg);
        EXPECT_FALSE(dlg.IsWindowEnabled());
        CString strCaption;
        about.GetWindowText(strCaption);
        EXPECT_EQ(strCaption, "About");
        EXPECT_EQ(ItemText(about, IDOK), "OK");
        AfxClickButton(&about, IDOK);
    });
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        // Windows uses the low four bits of a WM_SYSCOMMAND word itself, so 0x0010 to 0x001F all
        // mean the same entry, and 0x0020 below is the first that does not.
        for (UINT nID = 0x0010; nID <= 0x001F; ++nID)
        {
            const int nBefore = nAboutRuns;
            dlg.SendMessage(WM_SYSCOMMAND, nID, 0);
            // The count has already risen when SendMessage returns, which shows that the box ran
            // modally within the call.
            EXPECT_EQ(nAboutRuns, nBefore + 1) << "command word " << nID;
            EXPECT_TRUE(dlg.IsWindowEnabled());
        }
        dlg.SendMessage(WM_SYSCOMMAND, 0x0020, 0);
        EXPECT_EQ(nAboutRuns, 16);
        EXPECT_FALSE(dlg.IsEnded());

        // Close from the system menu goes to the default processing: the same as Cancel.
        dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(runner.Dialogs().m_messages.empty());
}

TEST(AboutEntry, AltSpaceThenAOpensTheAboutBoxAndEscClosesIt)
{
    if (RunsUnderWine())
    {
        GTEST_SKIP() << "Wine's system menu has an item of its own with the mnemonic A (About "
                        "Wine), so that A only selects, as with any mnemonic two items share";
    }
    CDialogRunner runner;
    CPresetDlg dlg;
    int nAboutRuns = 0;
    runner.OnDialog(IDD_ABOUTBOX, [&](CDialog& about) {
        ++nAboutRuns;
        AfxPressKey(&about, VK_ESCAPE);
        EXPECT_EQ(about.GetModalResult(), IDCANCEL);
    });
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        // Set before Alt+Space, whose menu it answers with A, and cleared afterwards so that no
        // later menu gets the key.
        AfxSetPopupMenuHook([](CMenu&) { AfxPressKey(nullptr, 'A'); });
        AfxPressKey(&dlg, VK_SPACE, AFX_KEY_ALT);
        AfxSetPopupMenuHook({});
        EXPECT_EQ(nAboutRuns, 1);
        AfxClickButton(&dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
