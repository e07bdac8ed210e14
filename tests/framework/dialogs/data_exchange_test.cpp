// Data exchange: the integer rule, the validation messages and where the focus goes, radio
// groups in both directions.
#include "framework_test_support.h"

#include <climits>
#include <new>

namespace {

// Checks how values travel between dialog members and controls, from parsing a single integer text
// to the message shown for a refused one. CExchangeDlg has one DoDataExchange for both directions:
// opening the dialog or UpdateData(FALSE) shows the members, UpdateData(TRUE) or the OK button
// reads the controls back. The items are exchanged in code order and a refused one stops the rest,
// so members before it already hold new values. Message boxes are collected in
// Dialogs().m_messages, where the tests count and compare them.
TEST(IntegerRule, AcceptsAndRefusesLikeTheDialogExchange)
{
    struct Case
    {
        const char* pszText;
        bool bAccepted;
        int nValue;
    } cases[] = {
        {"7", true, 7},
        {" 7 ", true, 7},
        {"07", true, 7},
        {"\t+7\t", true, 7},
        {"-3", true, -3},
        {"0", true, 0},
        {"00", true, 0},
        {"  0  ", true, 0},
        {"2147483647", true, INT_MAX},
        {"99999999999", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"-99999999999", true, INT_MIN},
        {"", false, 0},
        {"   ", false, 0},
        {"+0", false, 0},
        {"-0", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"7a", false, 0},
        {"7 7", false, 0},
        {"0x10", false, 0},
        {"\n7", false, 0},
        // Only the first 31 bytes count: 30 blanks and "12" read as 1; 31 blanks as nothing.
        {"                              12", true, 1},
        {"                               5", false, 0},
    };
    for (const Case& c : cases)
    {
        int nValue = 12345;
        EXPECT_EQ(AfxParseDialogInt(c.pszText, nValue) != FALSE, c.bAccepted)
            << '"' << c.pszText << '"';
        EXPECT_EQ(nValue, c.bAccepted ? c.nValue : 12345) << '"' << c.pszText << '"';
    }
}

// The exchange of a small file-picking dialog, in its order: a spin wrapper, two texts, the
// order group, then the width with its range.
class CExchangeDlg : public CDialog
{
public:
    // The template has to contain each control that DoDataExchange names; IDD_ALL_CONTROLS does.
    CExchangeDlg()
        : CDialog(IDD_ALL_CONTROLS)
    {}

    // The order matters. DDX_Text stores the number before DDV_MinMaxInt looks at it, so an
    // out-of-range 10 stays in m_nDigit after the refusal. DDV_MinMaxInt is given no control, so
    // it has to follow the exchange of the box that should receive the focus.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_DIGIT_SPIN, m_spin);
        DDX_Text(pDX, IDC_BASE, m_strBase);
        DDX_Text(pDX, IDC_FILE, m_strFile);
        DDX_Radio(pDX, IDC_ASC, m_nOrder);
        DDX_Text(pDX, IDC_DIGIT, m_nDigit);
        DDV_MinMaxInt(pDX, m_nDigit, 1, 9);
    }

    CSpinButtonCtrl m_spin;
    CString m_strBase = "base";
    CString m_strFile;
    // Position of the checked button in the group that starts at IDC_ASC: 0 for Asc, 1 for Desc,
    // -1 for neither.
    int m_nOrder = 0;
    // Lies inside the range 1 to 9, so a plain OK passes, and differs from the values the refusal
    // test types, so a 4 found afterwards means that nothing was stored.
    int m_nDigit = 4;
};

class DataExchangeTest : public FrameworkTest
{};

TEST_F(DataExchangeTest, LoadShowsMembersAndSaveReadsControlsBack)
{
    CExchangeDlg dlg;
    dlg.m_nOrder = 1;
    dlg.m_nDigit = -12;  // load checks nothing
    INT_PTR nResult = RunModal(dlg, [](CDialog& d) {
        auto& dx = static_cast<CExchangeDlg&>(d);
        CString str;
        dx.GetDlgItemText(IDC_BASE, str);
        EXPECT_EQ(str, "base");
        dx.GetDlgItemText(IDC_DIGIT, str);
        EXPECT_EQ(str, "-12");
        EXPECT_EQ(dx.IsDlgButtonChecked(IDC_ASC), BST_UNCHECKED);
        EXPECT_EQ(dx.IsDlgButtonChecked(IDC_DESC), BST_CHECKED);
        // DDX_Control attached m_spin during the first load; it wraps the same native window that
        // GetDlgItem finds.
        EXPECT_EQ(dx.m_spin.m_hWnd, dx.GetDlgItem(IDC_DIGIT_SPIN)->m_hWnd);

        dx.SetDlgItemText(IDC_FILE, "/data/x/a01.txt");
        // The blanks around the 7 are accepted by the integer rule, so the save stores 7 and stays
        // within the range.
        dx.SetDlgItemText(IDC_DIGIT, " 7 ");
        AfxClickButton(&dx, IDC_ASC);
        EXPECT_TRUE(dx.UpdateData(TRUE));
        EXPECT_EQ(dx.m_strFile, "/data/x/a01.txt");
        EXPECT_EQ(dx.m_nOrder, 0);
        EXPECT_EQ(dx.m_nDigit, 7);

        // Neither radio button checked reads as -1; -1 loads as neither.
        dx.CheckDlgButton(IDC_ASC, BST_UNCHECKED);
        EXPECT_TRUE(dx.UpdateData(TRUE));
        EXPECT_EQ(dx.m_nOrder, -1);
        dx.m_nOrder = -1;
        dx.UpdateData(FALSE);
        // BST_UNCHECKED is 0, so the combined value equals it only when both buttons are
        // unchecked.
        EXPECT_EQ(dx.IsDlgButtonChecked(IDC_ASC) | dx.IsDlgButtonChecked(IDC_DESC), BST_UNCHECKED);
        dx.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(dlg.m_spin.m_hWnd, nullptr);  // detached with its window
    // Neither the out-of-range -12 that was loaded nor the saves that followed may have shown a
    // message.
    EXPECT_TRUE(Dialogs().m_messages.empty());
}

TEST_F(DataExchangeTest, RefusedTextsShowTheFrameworkMessagesAndKeepTheDialogOpen)
{
    struct Case
    {
        const char* pszDigit;
        const char16_t* pszMessage;
        // What m_nDigit holds after the refusal: a text that is no integer leaves the initial 4,
        // while a number outside the range has already been stored.
        int nDigitAfter;
    } cases[] = {
        {"7a", u"整数を入力してください。", 4},
        {"", u"整数を入力してください。", 4},
        {"+0", u"整数を入力してください。", 4},
        {"0", u"1 から 9 までの整数を入力してください。", 0},
        {"10", u"1 から 9 までの整数を入力してください。", 10},
        {"-3", u"1 から 9 までの整数を入力してください。", -3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszDigit);
        // All rows run within one test and share the recorder; without clearing it the count of
        // one message would fail from the second row on.
        Dialogs().m_messages.clear();
        CExchangeDlg dlg;
        HWND hDlg = nullptr;
        INT_PTR nResult = RunModal(dlg, [&c, &hDlg](CDialog& d) {
            auto& dx = static_cast<CExchangeDlg&>(d);
            // Kept for the owner check below, because dlg has lost its window handle by the time
            // RunModal returns.
            hDlg = dx.m_hWnd;
            dx.SetDlgItemText(IDC_FILE, "typed");
            dx.SetDlgItemText(IDC_DIGIT, c.pszDigit);
            // Moves the order from its initial 0 to 1, so the check of m_nOrder can tell a value
            // read by this save from an untouched one.
            AfxClickButton(&dx, IDC_DESC);
            AfxClickButton(&dx, IDOK);
            EXPECT_FALSE(dx.IsEnded());
            // The exchange stopped at the width: what came before it was read.
            EXPECT_EQ(dx.m_strFile, "typed");
            EXPECT_EQ(dx.m_nOrder, 1);
            EXPECT_EQ(dx.m_nDigit, c.nDigitAfter);
            // The focus is in the width box, its whole text selected.
            EXPECT_EQ(CWnd::GetFocus(), dx.GetDlgItem(IDC_DIGIT));
            const HWND hDigit = dx.GetDlgItem(IDC_DIGIT)->m_hWnd;
            // Comparing with the control's current text covers the row with the empty text too,
            // where both sides are empty.
            EXPECT_EQ(NativeSelectedText(hDigit), AfxGetWindowSystem()->GetText(hDigit));
            dx.SetDlgItemText(IDC_DIGIT, "3");
            // With 3 in the box the same button now succeeds and closes the dialog. It must add no
            // message, as exactly one is expected after the run.
            AfxClickButton(&dx, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(dlg.m_nDigit, 3);
        ASSERT_EQ(Dialogs().m_messages.size(), 1u);
        const RecordedMessageBox& box = Dialogs().m_messages[0];
        // The framework's texts come in the active code page.
        EXPECT_EQ(box.strText, AfxFromUtf16(c.pszMessage));
        EXPECT_EQ(box.strCaption, "framework_tests");
        EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_TRUE(box.bOwnerDisabled);
        EXPECT_EQ(box.hOwner, hDlg);
    }
}

TEST_F(DataExchangeTest, MessageBoxesAddTheExclamationIconOnlyWhenNoneIsGiven)
{
    AfxMessageBox("plain");
    AfxMessageBox("error", MB_OK | MB_ICONERROR);
    AfxMessageBox("question", MB_YESNO);
    ASSERT_EQ(Dialogs().m_messages.size(), 3u);
    // MB_OK is 0, so the plain call shows only the added icon. Of the other two, the error box
    // keeps the icon it was given, and MB_YESNO without an icon gets the question mark.
    EXPECT_EQ(Dialogs().m_messages[0].nType, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(Dialogs().m_messages[1].nType, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(Dialogs().m_messages[2].nType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(Dialogs().m_messages[0].strCaption, "framework_tests");

    CString str;
    const char* rglpsz[] = {"a", "b"};
    // Placeholders may come in any order. %3 lies beyond the two strings supplied and stays as
    // written, as does the lone percent sign at the end.
    EXPECT_EQ(AfxFormatStrings("%2-%1-%3-100%", rglpsz, 2), "b-a-%3-100%");
    EXPECT_FALSE(str.LoadString(IDD_MISSING));
    EXPECT_TRUE(str.IsEmpty());
}

TEST_F(DataExchangeTest, ExhaustedMemoryFailsTheExchangeWithItsOwnMessage)
{
    // Throws only while saving. The load that fills the controls on opening goes through the same
    // function and has to succeed, or the dialog would never get as far as the callback.
    class CGreedyDlg : public CExchangeDlg
    {
    public:
        void DoDataExchange(CDataExchange* pDX) override
        {
            DDX_Text(pDX, IDC_FILE, m_strFile);
            if (pDX->m_bSaveAndValidate)
            {
                throw std::bad_alloc();
            }
        }
    };
    CGreedyDlg dlg;
    RunModal(dlg, [](CDialog& d) {
        d.SetDlgItemText(IDC_FILE, "read first");
        // The exception must not leave UpdateData: it turns into a FALSE result and a message. The
        // file text was exchanged before the throw and is kept, so a failed save is not rolled
        // back.
        EXPECT_FALSE(d.UpdateData(TRUE));
        EXPECT_EQ(static_cast<CGreedyDlg&>(d).m_strFile, "read first");
        d.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(Dialogs().m_messages.size(), 1u);
    EXPECT_EQ(Dialogs().m_messages[0].strText, AfxFromUtf16(u"メモリが不足しています。"));
    EXPECT_EQ(Dialogs().m_messages[0].nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(Dialogs().m_messages[0].bOwnerDisabled);
}

}  // namespace
