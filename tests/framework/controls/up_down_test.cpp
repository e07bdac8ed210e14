// The up-down control: range layout, stepping by arrows and keys, clamping, buddy text; and
// the digits-only edit box it is bound to.
#include "framework_test_support.h"

#include "framework/controls/up_down_control.h"

namespace {

TEST(UpDownStep, StepsTowardsTheBoundsWithoutWrapping)
{
    struct Case
    {
        int nCurrent, nDelta, nLower, nUpper, nExpected;
    } cases[] = {
        {1, 1, 1, 99, 2},
        {99, 1, 1, 99, 99},
        {1, -1, 1, 99, 1},
        // Outside the range: brought back in.
        {0, -1, 1, 99, 1},
        {150, 1, 1, 99, 99},
        // A reversed range: up moves towards the upper bound, 0.
        {5, 1, 10, 0, 4},
        {0, 1, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AfxUpDownStep(c.nCurrent, c.nDelta, c.nLower, c.nUpper), c.nExpected)
            << c.nCurrent << " " << c.nDelta << " [" << c.nLower << ", " << c.nUpper << "]";
    }
}

class UpDownTest : public FrameworkTest
{};

TEST_F(UpDownTest, ArrowsAndKeysStepTheBuddyInsideTheRange)
{
    CDialog dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        CSpinButtonCtrl spin;
        ASSERT_TRUE(spin.SubclassDlgItem(IDC_DIGIT_SPIN, &d));
        spin.SetRange(1, 99);
        int nLower = 0, nUpper = 0;
        spin.GetRange(nLower, nUpper);
        EXPECT_EQ(nLower, 1);
        EXPECT_EQ(nUpper, 99);
        // The range message's layout: upper bound in the low word, lower in the high word.
        EXPECT_EQ(spin.SendMessage(UDM_GETRANGE), 0x00010063);
        spin.SendMessage(UDM_SETRANGE, 0, 0x00020005);
        spin.GetRange(nLower, nUpper);
        EXPECT_EQ(nLower, 2);
        EXPECT_EQ(nUpper, 5);
        spin.SetRange(1, 99);

        CWnd* pDigit = d.GetDlgItem(IDC_DIGIT);
        CString str;
        // The step counts from the buddy's text.
        pDigit->SetWindowText("98");
        pDigit->SetFocus();
        AfxPressKey(pDigit, VK_UP);
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "99");
        AfxPressKey(pDigit, VK_UP);
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "99");
        EXPECT_EQ(spin.GetPos(), 99);

        // The arrow buttons do the same.
        pDigit->SetWindowText("2");
        NativeClickUpDownArrow(spin.m_hWnd, false);
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "1");
        NativeClickUpDownArrow(spin.m_hWnd, false);
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "1");
        NativeClickUpDownArrow(spin.m_hWnd, true);
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "2");

        // A text that is no number: the step counts from the last position.
        pDigit->SetWindowText("");
        AfxPressKey(pDigit, VK_DOWN);
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "1");

        // Numbers beyond 32 bits, as the digits-only box lets them be typed, step from the
        // nearest end of the range.
        struct Case
        {
            const char* pszBuddy;
            UINT nKey;
            const char* pszAfter;
        } cases[] = {
            {"4294967296", VK_DOWN, "99"},
            {"99999999999999999999", VK_DOWN, "99"},
            {"-4294967296", VK_UP, "1"},
        };
        for (const Case& c : cases)
        {
            pDigit->SetWindowText(c.pszBuddy);
            AfxPressKey(pDigit, c.nKey);
            pDigit->GetWindowText(str);
            EXPECT_EQ(str.Str(), c.pszAfter) << c.pszBuddy;
        }

        spin.SetPos(42);
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "42");
        spin.SetPos(500);
        EXPECT_EQ(spin.GetPos(), 99);
        spin.Detach();
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(UpDownTest, NumberBoxTakesOnlyTypedDigits)
{
    CDialog dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        CWnd* pDigit = d.GetDlgItem(IDC_DIGIT);
        CWnd* pFile = d.GetDlgItem(IDC_FILE);
        // Two digits: without ES_AUTOHSCROLL the narrow box takes no more than it shows where
        // the window system keeps to that (on Windows).
        AfxTypeText(pDigit, "1a -2");
        AfxTypeText(pFile, "a1 b");
        CString str;
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "12");
        pFile->GetWindowText(str);
        EXPECT_EQ(str, "a1 b");
        // Set by the program, any text stays.
        pDigit->SetWindowText("7a");
        pDigit->GetWindowText(str);
        EXPECT_EQ(str, "7a");
        d.EndDialog(IDCANCEL);
    });
}

}  // namespace
