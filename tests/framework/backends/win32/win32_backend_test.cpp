// The Win32 backend's native windows: the system's own behaviours that the framework has itself
// are switched off, and the window's real system menu shows the framework's items.
#include "framework_test_support.h"

#include "framework/backends/win32/win32_common_dialogs.h"
#include "win32_native_facts.h"

#include <vector>

namespace {

class Win32BackendTest : public FrameworkTest
{};

TEST_F(Win32BackendTest, NativeControlsLeaveToTheFrameworkWhatItDoesItself)
{
    CDialog dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        // Radio buttons are checked by the framework, in their group, not by the system.
        for (int nID : {IDC_ASC, IDC_DESC})
        {
            EXPECT_EQ(NativeStylesOf(d.GetDlgItem(nID)->m_hWnd).dwStyle & BS_TYPEMASK,
                      static_cast<DWORD>(BS_RADIOBUTTON))
                << nID;
        }
        // The framework refuses what is not a digit, without the system's balloon.
        EXPECT_EQ(NativeStylesOf(d.GetDlgItem(IDC_DIGIT)->m_hWnd).dwStyle & ES_NUMBER, 0u);
        // The up-down control leaves its buddy, its place and the arrow keys to the framework.
        const DWORD dwUpDown = NativeStylesOf(d.GetDlgItem(IDC_DIGIT_SPIN)->m_hWnd).dwStyle;
        EXPECT_EQ(dwUpDown & (UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_ALIGNRIGHT |
                              UDS_ALIGNLEFT | UDS_WRAP),
                  0u);
        // The dialog lets its controls paint over it (group boxes need it) and has the frame
        // that DS_MODALFRAME asks for.
        const NativeStyles dialog = NativeStylesOf(d.m_hWnd);
        EXPECT_EQ(dialog.dwStyle & WS_CLIPCHILDREN, 0u);
        EXPECT_EQ(dialog.dwStyle & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE),
                  static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE));
        EXPECT_NE(dialog.dwExStyle & WS_EX_DLGMODALFRAME, 0u);
        EXPECT_NE(dialog.dwExStyle & WS_EX_APPWINDOW, 0u);

        // What the native controls would do on their own, the framework does: steps of the
        // arrows show in the buddy, letters do not reach the digit box.
        d.SetDlgItemText(IDC_DIGIT, "5");
        NativeClickUpDownArrow(d.GetDlgItem(IDC_DIGIT_SPIN)->m_hWnd, true);
        CString str;
        d.GetDlgItemText(IDC_DIGIT, str);
        EXPECT_EQ(str, "4");  // the default range runs from 100 down to 0
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(Win32BackendTest, TheRealSystemMenuShowsTheAppendedItemsAfterTheStandardOnes)
{
    CDialog dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        CMenu* pMenu = d.GetSystemMenu(FALSE);
        ASSERT_NE(pMenu, nullptr);
        CString strEntry;
        strEntry.LoadString(IDS_MENU_ENTRY);
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING, 0x0010, strEntry);

        std::vector<NativeMenuItem> vecItems = NativeSystemMenuOf(d.m_hWnd);
        ASSERT_GE(vecItems.size(), 3u);
        // The system's own standard items, with the system's texts.
        size_t nClose = vecItems.size();
        for (size_t i = 0; i < vecItems.size(); ++i)
        {
            if (vecItems[i].nID == SC_CLOSE)
            {
                nClose = i;
            }
        }
        ASSERT_LT(nClose, vecItems.size());
        for (UINT nID : {SC_RESTORE, SC_MOVE, SC_MINIMIZE})
        {
            bool bFound = false;
            for (const NativeMenuItem& item : vecItems)
            {
                bFound = bFound || item.nID == nID;
            }
            EXPECT_TRUE(bFound) << nID;
        }
        // The appended ones last: the separator and the entry, its text in UTF-16.
        EXPECT_EQ(vecItems[vecItems.size() - 2].nID, 0u);
        EXPECT_EQ(vecItems.back().nID, 0x0010u);
        EXPECT_EQ(vecItems.back().strText, u"ﾊﾞｰｼﾞｮﾝ情報 (&A)...");

        // Reverting gives the system's standard menu back.
        d.GetSystemMenu(TRUE);
        for (const NativeMenuItem& item : NativeSystemMenuOf(d.m_hWnd))
        {
            EXPECT_NE(item.nID, 0x0010u);
        }
        d.EndDialog(IDCANCEL);
    });
}

// Draws its icon when minimised, as a dialog-based program does.
class CMinimizedPaintDlg : public CDialog
{
public:
    CMinimizedPaintDlg()
        : CDialog(IDD_ALL_CONTROLS)
    {}

    static const MessageMap* GetThisMessageMap()
    {
        static const MessageMap map{CDialog::GetThisMessageMap(),
                                    {MapWmPaint(&CMinimizedPaintDlg::OnPaint)}};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    void OnPaint()
    {
        if (!IsIconic())
        {
            CWnd::OnPaint();
            return;
        }
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        m_bDrawn = dc.DrawIcon(0, 0, g_testApp.LoadIcon(IDI_TEST)) != FALSE;
    }

    bool m_bDrawn = false;
};

TEST_F(Win32BackendTest, AMinimisedDialogPaintsItsIconIntoTheSystemsPaint)
{
    CMinimizedPaintDlg dlg;
    RunModal(dlg, [](CDialog& d) {
        auto& probe = static_cast<CMinimizedPaintDlg&>(d);
        std::vector<HWND> vecDrawn;
        AfxSetDrawIconHook([&vecDrawn](HWND hWnd, int, int, HICON) { vecDrawn.push_back(hWnd); });
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(d.IsIconic());
        NativeSendPaint(d.m_hWnd);
        // The paint of the minimised window reached the handler, which drew into the system's
        // paint.
        ASSERT_EQ(vecDrawn.size(), 1u);
        EXPECT_EQ(vecDrawn[0], d.m_hWnd);
        EXPECT_TRUE(probe.m_bDrawn);
        d.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(d.IsIconic());
        d.EndDialog(IDCANCEL);
    });
}

}  // namespace

// The Open dialog's choice reaches the program only as the exact bytes of the code page (932 in
// the tests): a name that the system's best fit would turn into another (é into e, ß into s) is
// refused, so that no other folder's entry is taken for it.
TEST(Win32ChosenPath, IsTakenOnlyWhenTheCodePageHoldsItExactly)
{
    if (GetActiveCharset() != "CP932")
    {
        GTEST_SKIP() << "the rows are written for code page 932; the ANSI code page is "
                     << GetActiveCharset();
    }
    const struct
    {
        const char16_t* pszWide;
        bool bExact;
        const char* pszBytes;
    } rows[] = {
        {u"C:\\cafe\\img5.jpg", true, "C:\\cafe\\img5.jpg"},
        {u"C:\\\u8868\\img5.jpg", true, "C:\\\x95\x5c\\img5.jpg"},  // 表, trail byte 0x5C
        // Full-width letters and Cyrillic are characters of code page 932.
        {u"\uff53\uff48\uff4f\uff54"
         u"1.jpg",
         true,
         "\x82\x93\x82\x88\x82\x8f\x82\x94"
         "1.jpg"},
        {u"\u0444\u043e\u0442\u043e"
         u"1.jpg",
         true,
         "\x84\x86\x84\x80\x84\x84\x84\x80"
         "1.jpg"},
        {u"C:\\caf\u00e9\\img5.jpg", false, ""},
        {u"C:\\stra\u00dfe\\img5.jpg", false, ""},
        {u"C:\\\u00bd.jpg", false, ""},
    };
    for (const auto& row : rows)
    {
        std::string strPath = "before";
        EXPECT_EQ(AfxWin32PathFromSystem(row.pszWide, strPath) != FALSE, row.bExact)
            << row.pszBytes;
        EXPECT_EQ(strPath, row.pszBytes);
    }
}
