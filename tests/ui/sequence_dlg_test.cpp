// The main dialog: browsing, the checks at OK, data exchange of the Digit box and the order,
// and the minimised icon's position.
#include <clocale>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_runner.h"
#include "ui/sequence_dlg.h"

namespace {

// The framework's messages, which come in the active code page.
const char16_t kIntegerMessage[] = u"整数を入力してください。";
// The message names the limits of the Digit box, so it has to change together with them.
const char16_t kRangeMessage[] = u"1 から 9 までの整数を入力してください。";

// The program's own refusals have its name as caption and an error icon, which tells them from the
// framework's validation messages below.
void ExpectOwnMessage(const RecordedMessageBox& box, const char* pszText)
{
    EXPECT_EQ(box.strText, pszText);
    EXPECT_EQ(box.strCaption, "kovix");
    EXPECT_EQ(box.nType & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    // A disabled owner means the box was modal over the dialog, so OK could not be pressed again
    // behind it.
    EXPECT_TRUE(box.bOwnerDisabled);
}

// The framework's messages have the application name as caption and an exclamation icon.
void ExpectValidationMessage(const RecordedMessageBox& box, const char16_t* pszText)
{
    // The expected text is kept in UTF-16 and converted here, so the comparison holds whatever
    // code page is active.
    EXPECT_EQ(box.strText, AfxFromUtf16(pszText));
    EXPECT_EQ(box.strCaption, AfxGetAppName());
    EXPECT_EQ(box.nType & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(box.bOwnerDisabled);
}

TEST(SequenceDlg, FirstOpenDialogCancelledLeavesThePresets)
{
    // No answer is queued, and the Open dialog then counts as cancelled.
    CDialogRunner runner;
    CPresetDlg dlg;
    // The handler runs inside DoModal below, after the dialog has been initialised. A failed
    // ASSERT in it leaves the handler, not the test.
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        // The Open dialog ran during initialisation, owned by the still hidden main dialog.
        ASSERT_EQ(runner.Dialogs().m_openDialogs.size(), 1u);
        const RecordedOpenDialog& open = runner.Dialogs().m_openDialogs[0];
        EXPECT_TRUE(open.request.bOpenFileDialog);
        EXPECT_EQ(open.request.strDefExt, "");
        EXPECT_EQ(open.request.strFileName, "");
        EXPECT_EQ(open.request.hOwner, dlg.GetSafeHwnd());
        EXPECT_TRUE(open.bOwnerDisabled);
        EXPECT_EQ(open.request.dwFlags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        ASSERT_EQ(open.request.vecFilters.size(), 1u);
        EXPECT_EQ(open.request.vecFilters[0].strName, "All Files");
        EXPECT_EQ(open.request.vecFilters[0].strPatterns, "*.*");

        EXPECT_EQ(ItemText(dlg, IDC_FILE), "");
        EXPECT_EQ(ItemText(dlg, IDC_BASE), "");
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "1");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ASC), 1u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_DESC), 0u);

        // Without a file OK is refused with a message and the dialog stays open for another try.
        AfxClickButton(&dlg, IDOK);
        ASSERT_EQ(runner.Dialogs().m_messages.size(), 1u);
        ExpectOwnMessage(runner.Dialogs().m_messages[0], "No Filename");
        EXPECT_FALSE(dlg.IsEnded());

        AfxClickButton(&dlg, IDC_BROWSE);
        // The second request shows that the button still browses after the first dialog was
        // cancelled.
        EXPECT_EQ(runner.Dialogs().m_openDialogs.size(), 2u);
        AfxClickButton(&dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(SequenceDlg, BrowseShowsTheAnalysisOfTheChosenFile)
{
    CDialogRunner runner;
    // The blanks around the path must be trimmed before it is shown and stored.
    runner.Dialogs().QueueOpenFile(PlatformPath("  /photos/holiday/img0042.jpg "));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        EXPECT_EQ(ItemText(dlg, IDC_FILE), PlatformPath("/photos/holiday/img0042.jpg"));
        EXPECT_EQ(ItemText(dlg, IDC_BASE), "img");
        // The leading zeros count: 0042 is four digits wide.
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "4");
        AfxClickButton(&dlg, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(runner.Dialogs().m_messages.empty());
    EXPECT_EQ(dlg.m_strPath, PlatformPath("/photos/holiday/img0042.jpg"));
    EXPECT_EQ(dlg.m_strFile, PlatformPath("/photos/holiday/img0042.jpg"));
    // The title is the file name without folder and extension; the base is what stands before its
    // number.
    EXPECT_EQ(dlg.m_strTitle, "img0042");
    EXPECT_EQ(dlg.m_strBase, "img");
    EXPECT_EQ(dlg.m_nDigit, 4);
    // 0 stands for ascending and 1 for descending.
    EXPECT_EQ(dlg.m_nOrder, 0);
}

// Under the C locale, whose ASCII is taken as UTF-8, a UTF-8 file name and the Japanese menu
// entry keep their characters on the screen.
TEST(SequenceDlg, TheCLocaleShowsUtf8NamesAndTheMenuEntry)
{
    if (kWindowsBuild)
    {
        GTEST_SKIP() << "on Windows the code page is the system's ANSI code page, whatever the "
                        "locale of the C library";
    }
    struct CLocaleScope
    {
        // A null locale only asks for the current one. The answer is copied because a later
        // setlocale call may overwrite the returned text, and the member is initialised before the
        // constructor's body changes the locale.
        std::string strSaved = std::setlocale(LC_CTYPE, nullptr);
        CLocaleScope() { std::setlocale(LC_CTYPE, "C"); }
        // Runs on any way out of the test, so the C locale does not leak into the next one. The
        // runner and the dialog are declared later and destroyed earlier, so they live wholly
        // under it.
        ~CLocaleScope() { std::setlocale(LC_CTYPE, strSaved.c_str()); }
    } cLocale;
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(u8"/写真/旅行5.jpg");
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog& d) {
        // Reads the text from the native control in UTF-16, so it checks what is on the screen and
        // not the bytes the program passed in.
        EXPECT_EQ(NativeText(d.GetDlgItem(IDC_FILE)->m_hWnd), u"/写真/旅行5.jpg");
        const std::vector<MenuItem>& items = d.GetSystemMenu(FALSE)->GetItems();
        // The program's entry is the last one in the system menu.
        EXPECT_EQ(items.back().strText, u8"ﾊﾞｰｼﾞｮﾝ情報(kovix) (&A)...");
        AfxClickButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(SequenceDlg, FileWithoutNumberIsRefusedWhateverTheDigitBoxSays)
{
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/docs/notes.txt"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        EXPECT_EQ(ItemText(dlg, IDC_BASE), "notes");
        // A name without a number gives width 0, which the check at OK takes as "no number".
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "0");
        AfxClickButton(&dlg, IDOK);
        // The check goes by the width stored at the browse, before the box is read, so a 5 typed
        // here does not help.
        dlg.SetDlgItemText(IDC_DIGIT, "5");
        AfxClickButton(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        // Only a browse for another file gets past the check.
        runner.Dialogs().QueueOpenFile(PlatformPath("/docs/notes2.txt"));
        AfxClickButton(&dlg, IDC_BROWSE);
        AfxClickButton(&dlg, IDOK);
    });
    // notes2.txt has a one-digit number, so the stored width becomes 1 and OK passes.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(runner.Dialogs().m_messages.size(), 2u);
    ExpectOwnMessage(runner.Dialogs().m_messages[0], "The file has no number.");
    ExpectOwnMessage(runner.Dialogs().m_messages[1], "The file has no number.");
    EXPECT_EQ(dlg.m_nDigit, 1);
}

TEST(SequenceDlg, DigitCountAboveNineIsRefusedUntilAWidthIsEntered)
{
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/photos/DSC_0001_edited.jpg"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        // The width counts from the first digit to the end of the title: "0001" and "_edited" make
        // 4 + 7 = 11.
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "11");
        AfxClickButton(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        ASSERT_EQ(runner.Dialogs().m_messages.size(), 1u);
        ExpectValidationMessage(runner.Dialogs().m_messages[0], kRangeMessage);
        // The failed exchange leaves the focus in the Digit box.
        ASSERT_NE(CWnd::GetFocus(), nullptr);
        // The user can correct the text at once, without looking for the box.
        EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDC_DIGIT);

        dlg.SetDlgItemText(IDC_DIGIT, "4");
        AfxClickButton(&dlg, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(runner.Dialogs().m_messages.size(), 1u);
    // The typed width replaces the 11, while the base keeps the part before the first digit.
    EXPECT_EQ(dlg.m_nDigit, 4);
    EXPECT_EQ(dlg.m_strBase, "DSC_");
}

// What OK makes of each text in the Digit box, after a file with a 3-digit number was chosen.
struct DigitCase
{
    const char* pszText;
    // 0 can serve as the mark for a refusal because accepted widths start at 1.
    int nWidth;  // the accepted width, or 0 when refused
    // Null in the rows that are accepted, where no message is expected.
    const char16_t* pszMessage;
    // Text that is no integer leaves the 3 from img123.jpg in place. A number out of range is
    // stored before it is refused, so "10" leaves 10.
    int nMemberAfter;  // m_nDigit after a refusal
};

// The test framework finds this by its name and the argument's type, and shows the text in quotes
// where it would otherwise dump the bytes of the struct.
void PrintTo(const DigitCase& c, std::ostream* os) { *os << '"' << c.pszText << '"'; }

// Empty on purpose: it only ties the suite's name to the parameter type.
class SequenceDlgDigit : public ::testing::TestWithParam<DigitCase>
{};

TEST_P(SequenceDlgDigit, OkExchangesOrRefusesTheText)
{
    const DigitCase& c = GetParam();
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/photos/img123.jpg"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        dlg.SetDlgItemText(IDC_DIGIT, c.pszText);
        AfxClickButton(&dlg, IDOK);
        // A refused text keeps the dialog open, and without this Cancel DoModal would not return.
        if (!dlg.IsEnded())
        {
            AfxClickButton(&dlg, IDCANCEL);
        }
    });
    const INT_PTR nResult = dlg.DoModal();
    // Accepted rows end with IDOK and no message. Refused rows end through the Cancel above, with
    // the one message from OK.
    if (c.nWidth != 0)
    {
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(runner.Dialogs().m_messages.empty());
        EXPECT_EQ(dlg.m_nDigit, c.nWidth);
    }
    else
    {
        EXPECT_EQ(nResult, IDCANCEL);
        ASSERT_EQ(runner.Dialogs().m_messages.size(), 1u);
        ExpectValidationMessage(runner.Dialogs().m_messages[0], c.pszMessage);
        EXPECT_EQ(dlg.m_nDigit, c.nMemberAfter);
    }
}

// Blanks and tabs around the number, a plus sign and leading zeros are accepted. "+0" and "-0"
// count as no integer, while "0" and "00" are integers out of range. A number too large for an int
// is held at 2147483647 and then refused by the range.
INSTANTIATE_TEST_SUITE_P(
    DigitBox, SequenceDlgDigit,
    ::testing::Values(DigitCase{"7", 7, nullptr, 0}, DigitCase{" 7 ", 7, nullptr, 0},
                      DigitCase{"07", 7, nullptr, 0}, DigitCase{"\t+9\t", 9, nullptr, 0},
                      DigitCase{"1", 1, nullptr, 0}, DigitCase{"", 0, kIntegerMessage, 3},
                      DigitCase{"  ", 0, kIntegerMessage, 3},
                      DigitCase{"+0", 0, kIntegerMessage, 3},
                      DigitCase{"-0", 0, kIntegerMessage, 3}, DigitCase{"-", 0, kIntegerMessage, 3},
                      DigitCase{"7a", 0, kIntegerMessage, 3},
                      DigitCase{"7 7", 0, kIntegerMessage, 3}, DigitCase{"0", 0, kRangeMessage, 0},
                      DigitCase{"00", 0, kRangeMessage, 0}, DigitCase{"-3", 0, kRangeMessage, -3},
                      DigitCase{"10", 0, kRangeMessage, 10}, DigitCase{"99", 0, kRangeMessage, 99},
                      DigitCase{"99999999999", 0, kRangeMessage, 2147483647}),
    [](const ::testing::TestParamInfo<DigitCase>& info) {
        // The row number and the text, its blanks and signs spelled out.
        std::string strName = std::to_string(info.index) + "_";
        // Test names may hold letters, digits and underscores only, so blanks and signs become
        // words: " 7 " in row 1 gives "1_sp7sp". The row number keeps names distinct, and the
        // empty text still gets one, "5_".
        for (const char* p = info.param.pszText; *p != '\0'; ++p)
        {
            strName += *p == ' '    ? "sp"
                       : *p == '\t' ? "tab"
                       : *p == '+'  ? "plus"
                       : *p == '-'  ? "minus"
                                    : std::string(1, *p);
        }
        return strName;
    });

TEST(SequenceDlg, RangeFailureStoresZeroSoTheNextOkSaysNoNumber)
{
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/photos/img12.jpg"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        // The first OK stores the 0 and then refuses it by range. The second finds the stored 0
        // before it reads the box, and so reports a file without a number.
        dlg.SetDlgItemText(IDC_DIGIT, "0");
        AfxClickButton(&dlg, IDOK);
        AfxClickButton(&dlg, IDOK);
        AfxClickButton(&dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(runner.Dialogs().m_messages.size(), 2u);
    ExpectValidationMessage(runner.Dialogs().m_messages[0], kRangeMessage);
    ExpectOwnMessage(runner.Dialogs().m_messages[1], "The file has no number.");
}

TEST(SequenceDlg, FileBoxIsReadOnlySoOnlyABrowseChangesWhatOkRenames)
{
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/photos/a/img1.jpg"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        CWnd* pFile = dlg.GetDlgItem(IDC_FILE);
        ASSERT_NE(pFile, nullptr);
        // The style is read from the native control, where typing is in fact refused.
        EXPECT_TRUE(NativeIsReadOnly(pFile->m_hWnd));
        // Typed and deleted text is refused; the box keeps the chosen path.
        pFile->SetFocus();
        AfxTypeText(pFile, "/elsewhere/pic9.png");
        AfxPressKey(pFile, VK_BACK);
        EXPECT_EQ(ItemText(dlg, IDC_FILE), PlatformPath("/photos/a/img1.jpg"));

        runner.Dialogs().QueueOpenFile(PlatformPath("/photos/b/shot01.jpg"));
        AfxClickButton(&dlg, IDC_BROWSE);
        EXPECT_EQ(ItemText(dlg, IDC_FILE), PlatformPath("/photos/b/shot01.jpg"));
        AfxClickButton(&dlg, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(runner.Dialogs().m_messages.empty());
    // The shown path and the one handed to the pass must be the same after the browse.
    EXPECT_EQ(dlg.m_strFile, PlatformPath("/photos/b/shot01.jpg"));
    EXPECT_EQ(dlg.m_strPath, PlatformPath("/photos/b/shot01.jpg"));
    EXPECT_EQ(dlg.m_strBase, "shot");
    // "01" is two digits wide, which replaces the 1 from the first file.
    EXPECT_EQ(dlg.m_nDigit, 2);
}

TEST(SequenceDlg, OrderIsReadAtOkAndABrowseShowsTheStoredOrderAgain)
{
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/photos/img1.jpg"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        // The click changes the button only; the stored order stays ascending until OK reads it.
        AfxClickButton(&dlg, IDC_DESC);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_DESC), 1u);
        runner.Dialogs().QueueOpenFile(PlatformPath("/photos/img2.jpg"));
        AfxClickButton(&dlg, IDC_BROWSE);
        // A browse writes the stored values back to the controls, so the choice of descending that
        // was not yet stored is lost.
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ASC), 1u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_DESC), 0u);

        AfxClickButton(&dlg, IDC_DESC);
        AfxClickButton(&dlg, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nOrder, 1);
    EXPECT_EQ(dlg.m_strPath, PlatformPath("/photos/img2.jpg"));
}

TEST(SequenceDlg, LaterOpenDialogCancelledChangesNothing)
{
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/photos/img0042.jpg"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        // Typed and clicked but not stored yet, so a refresh of the controls after the cancelled
        // browse would wipe both out.
        dlg.SetDlgItemText(IDC_DIGIT, "6");
        AfxClickButton(&dlg, IDC_DESC);
        runner.Dialogs().QueueOpenCancel();
        AfxClickButton(&dlg, IDC_BROWSE);
        EXPECT_EQ(ItemText(dlg, IDC_FILE), PlatformPath("/photos/img0042.jpg"));
        EXPECT_EQ(ItemText(dlg, IDC_BASE), "img");
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "6");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_DESC), 1u);
        AfxClickButton(&dlg, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strPath, PlatformPath("/photos/img0042.jpg"));
    EXPECT_EQ(dlg.m_strTitle, "img0042");
    // The 6 from the box wins over the 4 that img0042.jpg gave.
    EXPECT_EQ(dlg.m_nDigit, 6);
    EXPECT_EQ(dlg.m_nOrder, 1);
}

TEST(SequenceDlg, UpDownControlStepsBetweenOneAndNine)
{
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/photos/img1.jpg"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        int nLower = 0, nUpper = 0;
        // The limits are the same as those of the check at OK, so the arrows cannot step to a
        // width that would be refused.
        dlg.m_spinDigit.GetRange(nLower, nUpper);
        EXPECT_EQ(nLower, 1);
        EXPECT_EQ(nUpper, 9);

        CWnd* pDigit = dlg.GetDlgItem(IDC_DIGIT);
        ASSERT_NE(pDigit, nullptr);
        dlg.SetDlgItemText(IDC_DIGIT, "8");
        pDigit->SetFocus();
        // From 8 the first step reaches 9 and the second stays there; the steps do not wrap round
        // to 1.
        AfxPressKey(pDigit, VK_UP);
        AfxPressKey(pDigit, VK_UP);
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "9");
        dlg.SetDlgItemText(IDC_DIGIT, "2");
        AfxPressKey(pDigit, VK_DOWN);
        AfxPressKey(pDigit, VK_DOWN);
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "1");
        AfxClickButton(&dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(SequenceDlg, FocusStartsInTheFileBoxAndTabSkipsTheBaseBox)
{
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(PlatformPath("/photos/img1.jpg"));
    CPresetDlg dlg;
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        std::vector<int> vecOrder;
        // Six stops and a seventh reading, which shows that Tab comes back to the File box.
        for (int i = 0; i < 7; ++i)
        {
            CWnd* pFocus = CWnd::GetFocus();
            ASSERT_NE(pFocus, nullptr);
            vecOrder.push_back(pFocus->GetDlgCtrlID());
            AfxPressKey(pFocus, VK_TAB);
        }
        // Of the two order buttons Tab reaches the chosen one, here ascending; the arrow keys move
        // within such a group. The Base box is not a stop.
        EXPECT_EQ(vecOrder, (std::vector<int>{IDC_FILE, IDC_BROWSE, IDC_DIGIT, IDC_ASC, IDOK,
                                              IDCANCEL, IDC_FILE}));
        AfxClickButton(&dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(SequenceDlg, IconsAreTheProgramIcon)
{
    CDialogRunner runner;
    CPresetDlg dlg;
    // The icon is there before the dialog has a window, so it is loaded on construction.
    ASSERT_NE(dlg.m_hIcon, nullptr);
    runner.OnDialog(IDD_MAIN, [&](CDialog&) {
        EXPECT_EQ(dlg.GetIcon(TRUE), dlg.m_hIcon);
        EXPECT_EQ(dlg.GetIcon(FALSE), dlg.m_hIcon);
        // The system asks with this message for the icon to show while a minimised window is
        // dragged.
        EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_QUERYDRAGICON)), dlg.m_hIcon);
        AfxClickButton(&dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(MinimizedIconOrigin, CentresRoundingHalfUpAndMayGoNegative)
{
    struct Case
    {
        RECT rc;
        LONG x, y;
    };
    // The values fit (extent - 32 + 1) / 2 in integer division, which drops the fraction towards
    // zero: 37 gives 6 / 2 = 3, 36 gives 5 / 2 = 2, 24 gives -7 / 2 = -3 and 0 gives -31 / 2 =
    // -15. A window smaller than the icon thus gets a negative origin.
    const Case cases[] = {
        {{0, 0, 36, 36}, 2, 2},
        {{0, 0, 37, 37}, 3, 3},
        {{0, 0, 0, 0}, -15, -15},
        {{0, 0, 160, 24}, 64, -3},
    };
    for (const Case& c : cases)
    {
        // The icon size is passed in, so the result does not hang on the system's metrics.
        const POINT pt = GetMinimizedIconOrigin(c.rc, 32, 32);
        // The extent is printed on a failure, as the loop itself does not tell which row it was.
        EXPECT_EQ(pt.x, c.x) << c.rc.right << " x " << c.rc.bottom;
        EXPECT_EQ(pt.y, c.y) << c.rc.right << " x " << c.rc.bottom;
    }
}

}  // namespace
