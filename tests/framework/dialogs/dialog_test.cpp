// Modal dialogs from templates: controls read back, keyboard, centring, owners, command routing.
#include "framework_test_support.h"

#include "framework/core/window_registry.h"

#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

// Runs modal dialogs built from the test templates and checks their layout, focus, keyboard
// handling, ownership and error reporting. A test creates a CProbeDlg, may give it hooks for
// initialisation and the browse button, and passes it to RunModal with a callback that acts on the
// open dialog and ends it; a second callback serves a nested dialog. The probe's counters tell
// which handlers ran. Input comes either from the framework's own helpers (AfxPressKey,
// AfxClickButton) or from the window system (the Native functions), and both must lead to the same
// state. Expected positions are computed from measured fonts rather than fixed pixels.
class DialogTest : public FrameworkTest
{};

// Counts its commands and lets a test decide what OnInitDialog does.
class CProbeDlg : public CDialog
{
public:
    explicit CProbeDlg(UINT nID, CWnd* pParent = nullptr)
        : CDialog(nID, pParent)
    {}

    // The map is built once, on first use, and linked to CDialog's map, so a command without an
    // entry here, such as OK or Cancel, is still found in the base class.
    static const MessageMap* GetThisMessageMap()
    {
        static const MessageMap map{CDialog::GetThisMessageMap(),
                                    {MapBnClicked(IDC_BROWSE, &CProbeDlg::OnBrowse)}};
        return &map;
    }
    // The virtual function makes dispatch start at this class's map even when the dialog is
    // handled as a CDialog.
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    // The base class goes first so that the hook finds an initialised dialog. The hook's result is
    // passed on: TRUE lets the framework set the focus to the first tab stop, FALSE keeps the
    // focus the hook has set. Without a hook the answer is TRUE.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_bVisibleDuringInit = IsWindowVisible();
        if (m_onInit)
        {
            return m_onInit(*this);
        }
        return TRUE;
    }
    // Counts before the base class ends the dialog, so m_nOK tells a press of OK from other ways
    // of closing.
    void OnOK() override
    {
        ++m_nOK;
        CDialog::OnOK();
    }
    // The count rises before the hook runs, so it includes a click whose hook throws or opens
    // another dialog.
    void OnBrowse()
    {
        ++m_nBrowse;
        if (m_onBrowse)
        {
            m_onBrowse();
        }
    }

    std::function<BOOL(CProbeDlg&)> m_onInit;
    std::function<void()> m_onBrowse;
    // Starts as true so that the check for an invisible dialog fails if OnInitDialog never ran.
    bool m_bVisibleDuringInit = true;
    int m_nOK = 0;
    int m_nBrowse = 0;
};

// The faces of the test templates.
const char16_t kGothicFace[] = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
// Differs from the face above by the full-width P (U+FF30). It is the font of IDD_CLASSIC and
// IDD_PLACED, while IDD_ALL_CONTROLS uses the other one.
const char16_t kPGothicFace[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";

// Measures the face at a height of 12 pixels and turns the result into dialog base units, the
// factors between template units and pixels. Taking them from the window system lets the layout
// checks hold wherever the same font comes out wider or narrower.
SIZE BaseUnitsOf(const char16_t* pszFace)
{
    FontRequest font;
    font.strFace = pszFace;
    font.nPixelHeight = 12;
    int nWidth = 0, nHeight = 0;
    AfxGetWindowSystem()->MeasureFont(font, nWidth, nHeight);
    return AfxCalcBaseUnits(nWidth, nHeight);
}

TEST_F(DialogTest, ExtendedTemplateBuildsEveryControlKindWithItsStyles)
{
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        const SIZE base = BaseUnitsOf(kGothicFace);
        ASSERT_GT(base.cx, 0);
        // Takes position and size as a template states them, but converts corners: px(28, 8, 197,
        // 12) passes the rectangle from (28, 8) to (225, 20).
        auto px = [&base](int x, int y, int cx, int cy) {
            return CRect(AfxDialogUnitsToPixels(RECT{x, y, x + cx, y + cy}, base));
        };
        CRect rcClient;
        d.GetClientRect(&rcClient);
        EXPECT_EQ(rcClient.Width(), px(0, 0, 246, 79).Width());
        EXPECT_EQ(rcClient.Height(), px(0, 0, 246, 79).Height());
        CString strCaption;
        d.GetWindowText(strCaption);
        EXPECT_EQ(strCaption, "All controls");
        EXPECT_EQ(NativeKindOf(d.m_hWnd), NativeKind::Dialog);
        EXPECT_EQ(NativeFontFamily(d.m_hWnd), kNativeGothicFamily);

        // The digit box is missing from this table because its up-down control takes part of its
        // width; the two are checked together further down.
        struct Expected
        {
            int nID;
            NativeKind kind;
            CRect rc;
            const char* pszText;
        } expected[] = {
            {IDC_FILE, NativeKind::Edit, px(28, 8, 197, 12), ""},
            {IDC_BROWSE, NativeKind::PushButton, px(227, 8, 14, 12), "..."},
            {IDC_ASC, NativeKind::RadioButton, px(169, 32, 28, 10), "Asc"},
            {IDC_DESC, NativeKind::RadioButton, px(206, 32, 31, 10), "Desc"},
            {IDOK, NativeKind::PushButton, px(55, 58, 42, 14), "OK"},
            {IDCANCEL, NativeKind::PushButton, px(147, 58, 42, 14), "Cancel"},
            {IDC_BASE, NativeKind::Edit, px(28, 31, 53, 12), ""},
        };
        for (const Expected& e : expected)
        {
            SCOPED_TRACE(e.nID);
            CWnd* pCtrl = d.GetDlgItem(e.nID);
            ASSERT_NE(pCtrl, nullptr);
            EXPECT_EQ(NativeKindOf(pCtrl->m_hWnd), e.kind);
            EXPECT_EQ(NativeFontFamily(pCtrl->m_hWnd), kNativeGothicFamily);
            CRect rc;
            pCtrl->GetWindowRect(&rc);
            CRect rcDlg;
            d.GetWindowRect(&rcDlg);
            // Both rectangles come from GetWindowRect, so subtracting the dialog's corner leaves
            // the control's position within the dialog, which is what the table holds.
            rc.OffsetRect(-rcDlg.left, -rcDlg.top);
            EXPECT_EQ(rc, e.rc);
            CString str;
            pCtrl->GetWindowText(str);
            EXPECT_EQ(str, e.pszText);
            EXPECT_EQ(pCtrl->GetDlgCtrlID(), e.nID);
        }
        // The up-down control (class named in capitals) sits at the right edge of its buddy,
        // which narrows by its width.
        CWnd* pSpin = d.GetDlgItem(IDC_DIGIT_SPIN);
        EXPECT_EQ(NativeKindOf(pSpin->m_hWnd), NativeKind::UpDown);
        CRect rcSpin, rcDigit;
        pSpin->GetWindowRect(&rcSpin);
        d.GetDlgItem(IDC_DIGIT)->GetWindowRect(&rcDigit);
        EXPECT_EQ(rcSpin.left, rcDigit.right);
        EXPECT_EQ(rcSpin.top, rcDigit.top);
        EXPECT_EQ(rcSpin.Height(), rcDigit.Height());
        // The box and its arrows together fill exactly the 23 units that the template gives the
        // box alone.
        EXPECT_EQ(rcDigit.Width() + rcSpin.Width(), px(120, 30, 23, 12).Width());
        EXPECT_EQ(reinterpret_cast<HWND>(pSpin->SendMessage(UDM_GETBUDDY)),
                  d.GetDlgItem(IDC_DIGIT)->m_hWnd);

        // Styles: the read-only base box has a client edge and no border style.
        const HWND hBase = d.GetDlgItem(IDC_BASE)->m_hWnd;
        EXPECT_TRUE(NativeIsReadOnly(hBase));
        EXPECT_TRUE(NativeHasFrame(hBase));
        EXPECT_FALSE(NativeIsReadOnly(d.GetDlgItem(IDC_FILE)->m_hWnd));
        // The edge is an extended style and the border an ordinary one, so the two are read from
        // different style words. The frame seen above therefore comes from the client edge.
        EXPECT_EQ(d.GetDlgItem(IDC_BASE)->GetExStyle() & WS_EX_CLIENTEDGE,
                  static_cast<DWORD>(WS_EX_CLIENTEDGE));
        EXPECT_EQ(d.GetDlgItem(IDC_BASE)->GetStyle() & (WS_BORDER | WS_TABSTOP), 0u);
        EXPECT_TRUE(NativeIsDefaultButton(d.GetDlgItem(IDOK)->m_hWnd));
        EXPECT_FALSE(NativeIsDefaultButton(d.GetDlgItem(IDCANCEL)->m_hWnd));
        // Masking the three bits also proves an absence: the maximize box must not be set.
        EXPECT_EQ(d.GetStyle() & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU),
                  static_cast<DWORD>(WS_MINIMIZEBOX | WS_SYSMENU));
        d.EndDialog(IDCANCEL);
    });
    // Read after the run, since the value was taken inside OnInitDialog, before the dialog was
    // shown.
    EXPECT_FALSE(dlg.m_bVisibleDuringInit);
}

TEST_F(DialogTest, ClassicTemplateShowsIconAndPrefixedTexts)
{
    CProbeDlg dlg(IDD_CLASSIC);
    RunModal(dlg, [](CDialog& d) {
        EXPECT_EQ(NativeFontFamily(d.m_hWnd), kNativePGothicFamily);
        // Template order: the icon, the text without prefix processing, the notice, OK.
        const std::vector<HWND> vecControls = AfxFindWindowRecord(d.m_hWnd)->vecChildren;
        // Asserted rather than expected, because the code below indexes the first three entries.
        ASSERT_EQ(vecControls.size(), 4u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(NativeKindOf(vecControls[i]), NativeKind::Static) << i;
        }
        const PixelPoint size = NativeIconSize(vecControls[0]);
        EXPECT_EQ(size.x, 32);
        EXPECT_EQ(size.y, 32);
        EXPECT_EQ(NativeShownText(vecControls[1]), u"A && B");
        EXPECT_EQ(NativeShownText(vecControls[2]), u"Notice");
        d.EndDialog(IDOK);
    });
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne)
{
    CProbeDlg dlg(IDD_MISSING);
    // A template that cannot be found gives -1 from the modal call, which no button ID used here
    // equals, and no window may appear.
    EXPECT_EQ(RunModalNeverShown(dlg), -1);
    // Three bytes are too short for any template. The size is passed along with the pointer, so
    // such a block can be refused without reading beyond its end.
    const unsigned char garbage[] = {1, 2, 3};
    EXPECT_FALSE(dlg.InitModalIndirect(garbage, sizeof garbage));
}

TEST_F(DialogTest, EndDialogDuringInitialisationNeverShowsTheDialog)
{
    CProbeDlg dlg(IDD_CLASSIC);
    dlg.m_onInit = [](CProbeDlg& d) {
        // The modal call must return this 42 although the hook still answers TRUE, and the window
        // must be gone afterwards.
        d.EndDialog(42);
        return TRUE;
    };
    EXPECT_EQ(RunModalNeverShown(dlg), 42);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, EnterEscAndTheCloseBox)
{
    struct Case
    {
        const char* pszName;
        std::function<void(CDialog&)> act;
        INT_PTR nResult;
        // Calls of OnOK: 1 only where the default button was pressed. This tells a real press of
        // OK from a dialog that merely ended.
        int nOK;
    } cases[] = {
        {"Enter in an edit box presses the default button",
         [](CDialog& d) {
             d.GetDlgItem(IDC_FILE)->SetFocus();
             AfxPressKey(&d, VK_RETURN);
         },
         IDOK, 1},
        {"Enter on another push button presses that one",
         [](CDialog& d) {
             // The focus decides here: on a push button, Enter presses that button, so Cancel wins
             // over the template's default OK.
             d.GetDlgItem(IDCANCEL)->SetFocus();
             AfxPressKey(&d, VK_RETURN);
         },
         IDCANCEL, 0},
        {"Esc cancels", [](CDialog& d) { AfxPressKey(&d, VK_ESCAPE); }, IDCANCEL, 0},
        {"the close box cancels", [](CDialog& d) { NativeClickCloseBox(d.m_hWnd); }, IDCANCEL, 0},
        {"Alt+F4 cancels", [](CDialog& d) { AfxPressKey(&d, VK_F4, AFX_KEY_ALT); }, IDCANCEL, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CProbeDlg dlg(IDD_ALL_CONTROLS);
        dlg.m_onInit = [](CProbeDlg& d) {
            d.SetDlgItemText(IDC_DIGIT, "1");
            return TRUE;
        };
        EXPECT_EQ(RunModal(dlg, c.act), c.nResult);
        EXPECT_EQ(dlg.m_nOK, c.nOK);
    }
}

TEST_F(DialogTest, DisabledDefaultButtonTakesNoEnter)
{
    CProbeDlg dlg(IDD_PLACED);
    EXPECT_EQ(RunModal(dlg,
                       [](CDialog& d) {
                           d.GetDlgItem(IDC_FILE)->SetFocus();
                           AfxPressKey(&d, VK_RETURN);
                           // Has to be checked before Esc, which ends the dialog in any case. Esc
                           // is needed because the ignored Enter leaves the dialog open.
                           EXPECT_FALSE(static_cast<CDialog&>(d).IsEnded());
                           AfxPressKey(&d, VK_ESCAPE);
                       }),
              IDCANCEL);
    EXPECT_EQ(dlg.m_nOK, 0);
}

TEST_F(DialogTest, TabFollowsTemplateOrderAndRadioGroups)
{
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        // The first tab stop has the focus after initialisation.
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_FILE));
        std::vector<int> order;
        // Six presses visit each stop once and return to the file box; the seventh shows that the
        // cycle repeats. The radio group counts as a single stop, and the base box has no
        // WS_TABSTOP and is passed over.
        for (int i = 0; i < 7; ++i)
        {
            AfxPressKey(&d, VK_TAB);
            order.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        }
        EXPECT_EQ(order, (std::vector<int>{IDC_BROWSE, IDC_DIGIT, IDC_ASC, IDOK, IDCANCEL, IDC_FILE,
                                           IDC_BROWSE}));
        AfxPressKey(&d, VK_TAB, AFX_KEY_SHIFT);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_FILE));

        // Arrow keys move inside the group and check the auto radio button they land on; Tab
        // then enters the group at its checked button.
        d.GetDlgItem(IDC_ASC)->SetFocus();
        AfxPressKey(&d, VK_DOWN);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_DESC));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DESC), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ASC), BST_UNCHECKED);
        AfxPressKey(&d, VK_DOWN);  // wraps inside the group: the group box is not a stop
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_ASC));
        // Up from the first button wraps backwards to Desc and checks it. The next Tab can then
        // prove that the group is entered at its checked button and not at its first.
        AfxPressKey(&d, VK_UP);
        d.GetDlgItem(IDC_DIGIT)->SetFocus();
        AfxPressKey(&d, VK_TAB);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_DESC));
        // One more Tab leaves the group altogether instead of moving to the other radio button.
        AfxPressKey(&d, VK_TAB);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDOK));

        // A mnemonic of a static text moves the focus to the next tab stop after it.
        AfxPressKey(&d, 'B', AFX_KEY_ALT);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_FILE));

        // Without Alt, the letter is a mnemonic only where it is not typed: not in an edit
        // box, a read-only one included.
        for (int nID : {IDC_FILE, IDC_BASE})
        {
            d.GetDlgItem(nID)->SetFocus();
            AfxPressKey(&d, 'B');
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(nID)) << nID;
        }
        // On a push button a letter is not text, so here a plain B does reach the mnemonic.
        d.GetDlgItem(IDOK)->SetFocus();
        AfxPressKey(&d, 'B');
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_FILE));
        d.EndDialog(IDCANCEL);
    });
}

// The push button that looks like the default one is the one Enter presses: the focused push
// button, else the template's default button.
TEST_F(DialogTest, TheDefaultButtonLookFollowsTheFocus)
{
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        auto& probe = static_cast<CProbeDlg&>(d);
        // Reads the look twice, from the style bits and from the native button, and expects them
        // to agree. The button type is a number in the low style bits, not a flag, so it is masked
        // with BS_TYPEMASK and compared as a whole.
        auto looksDefault = [&d](int nID) {
            const bool bStyle = (d.GetDlgItem(nID)->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            const bool bNative = NativeIsDefaultButton(d.GetDlgItem(nID)->m_hWnd);
            EXPECT_EQ(bStyle, bNative) << nID;
            return bStyle;
        };
        // Collects every push button that looks default, so comparing with a list of one ID also
        // shows that the others have lost the look.
        auto defaultLook = [&]() {
            std::vector<int> vec;
            for (int nID : {IDC_BROWSE, IDOK, IDCANCEL})
            {
                if (looksDefault(nID))
                {
                    vec.push_back(nID);
                }
            }
            return vec;
        };
        struct Step
        {
            int nFocus;  // reached with Tab from the one before
            std::vector<int> vecDefault;
        } const steps[] = {
            {IDC_FILE, {IDOK}}, {IDC_BROWSE, {IDC_BROWSE}}, {IDC_DIGIT, {IDOK}}, {IDC_ASC, {IDOK}},
            {IDOK, {IDOK}},     {IDCANCEL, {IDCANCEL}},     {IDC_FILE, {IDOK}},
        };
        for (size_t i = 0; i < std::size(steps); ++i)
        {
            // The first step describes the focus right after initialisation and needs no key.
            if (i > 0)
            {
                AfxPressKey(&d, VK_TAB);
            }
            // Each step starts from the focus of the one before, so a wrong stop ends the test
            // here instead of failing all later rows.
            ASSERT_EQ(CWnd::GetFocus(), d.GetDlgItem(steps[i].nFocus)) << i;
            EXPECT_EQ(defaultLook(), steps[i].vecDefault) << "focus on " << steps[i].nFocus;
        }

        // Enter presses the button that looks default.
        d.GetDlgItem(IDC_BROWSE)->SetFocus();
        EXPECT_EQ(defaultLook(), std::vector<int>{IDC_BROWSE});
        AfxPressKey(&d, VK_RETURN);
        // OnBrowse only counts, so the dialog stays open. Had Enter gone to the template's default
        // OK, the count would be 0 and the dialog ended.
        EXPECT_EQ(probe.m_nBrowse, 1);
        EXPECT_FALSE(probe.IsEnded());

        // A focus the user gives by clicking is followed too.
        NativeGiveFocus(d.GetDlgItem(IDCANCEL)->m_hWnd);
        EXPECT_EQ(defaultLook(), std::vector<int>{IDCANCEL});
        // Calls the notification directly, with no click or key. Once the focus is reported on an
        // edit box, the look goes back to the template's default button.
        AfxNotifyFocusChanged(d.GetDlgItem(IDC_DIGIT)->m_hWnd);
        EXPECT_EQ(defaultLook(), std::vector<int>{IDOK});
        d.EndDialog(IDCANCEL);
    });
}

// The focus frame shows once the keyboard has moved the focus in a dialog, and from the start in
// a dialog that a key opened.
TEST_F(DialogTest, TheFocusShowsOnceTheKeyboardIsUsed)
{
    if (!NativeKeepsFocusCueState())
    {
        GTEST_SKIP() << "the window system keeps no state of the focus cues (Wine: every window "
                        "answers that it shows them)";
    }
    auto showsFocus = [](CDialog& d) { return NativeShowsFocusCues(d.m_hWnd); };
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    // One entry for each nested dialog, in the order they were opened.
    std::vector<bool> vecNested;
    RunModal(dlg, [&](CDialog& d) {
        auto& probe = static_cast<CProbeDlg&>(d);
        // Each press of the browse button opens a fresh dialog, notes whether it shows the focus
        // and closes it. The call is modal, so the entry has been added when the click or key
        // returns.
        probe.m_onBrowse = [&]() {
            CProbeDlg nested(IDD_CLASSIC);
            RunModal(nested, [&](CDialog& n) {
                vecNested.push_back(showsFocus(n));
                n.EndDialog(IDCANCEL);
            });
        };
        EXPECT_FALSE(showsFocus(d));
        AfxClickButton(&d, IDC_BROWSE);
        EXPECT_FALSE(showsFocus(d));
        // The focus moves from the file box to the browse button, so the Enter below opens the
        // nested dialog by key.
        AfxPressKey(&d, VK_TAB);
        EXPECT_TRUE(showsFocus(d));
        ASSERT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_BROWSE));
        AfxPressKey(&d, VK_RETURN);
        d.EndDialog(IDCANCEL);
    });
    // Opened by a click, then by Enter.
    EXPECT_EQ(vecNested, (std::vector<bool>{false, true}));

    // Arrow keys and mnemonics count as keyboard use just like Tab. Each key gets a new dialog,
    // because the one before already shows its focus.
    for (UINT nKey : {static_cast<UINT>(VK_DOWN), static_cast<UINT>('B')})
    {
        CProbeDlg other(IDD_ALL_CONTROLS);
        RunModal(other, [&](CDialog& d) {
            d.GetDlgItem(IDC_ASC)->SetFocus();
            EXPECT_FALSE(showsFocus(d));
            AfxPressKey(&d, nKey, nKey == 'B' ? AFX_KEY_ALT : 0);
            EXPECT_TRUE(showsFocus(d)) << nKey;
            d.EndDialog(IDCANCEL);
        });
    }
}

// Alt with a letter or digit is a mnemonic key: it never types into an edit box, whether a
// control answers to it or not.
TEST_F(DialogTest, AltWithALetterNeverTypesIntoAnEditBox)
{
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        d.SetDlgItemText(IDC_FILE, "photos");
        d.SetDlgItemText(IDC_DIGIT, "3");
        for (int nID : {IDC_FILE, IDC_DIGIT})
        {
            d.GetDlgItem(nID)->SetFocus();
            AfxPressKey(&d, 'X', AFX_KEY_ALT);
            // The digit matters most for the digits-only box, which would refuse the X even if it
            // were typed. The unchanged focus shows that no control answers to either key.
            AfxPressKey(&d, '7', AFX_KEY_ALT);
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(nID));
        }
        CString strFile, strDigit;
        d.GetDlgItemText(IDC_FILE, strFile);
        d.GetDlgItemText(IDC_DIGIT, strDigit);
        EXPECT_EQ(strFile.Str(), "photos");
        EXPECT_EQ(strDigit.Str(), "3");
        // The letter alone still types (at the end, where End puts the caret).
        d.GetDlgItem(IDC_FILE)->SetFocus();
        AfxPressKey(&d, VK_END);
        AfxPressKey(&d, 'X');
        d.GetDlgItemText(IDC_FILE, strFile);
        // Lower case, as the key was pressed without Shift.
        EXPECT_EQ(strFile.Str(), "photosx");
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, InitDialogReturningFalseKeepsItsOwnFocus)
{
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    dlg.m_onInit = [](CProbeDlg& d) {
        // Cancel is not the first tab stop, so finding the focus there later shows that the
        // framework did not move it to the file box.
        d.GetDlgItem(IDCANCEL)->SetFocus();
        return FALSE;
    };
    RunModal(dlg, [](CDialog& d) {
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDCANCEL));
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, AutoRadioClickChecksOnlyItsGroupAndNotifies)
{
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    RunModal(dlg, [](CDialog& d) {
        auto& probe = static_cast<CProbeDlg&>(d);
        // Checks Desc first, so that the click on Asc below has a check to take away from the
        // other button of the group.
        AfxClickButton(&d, IDC_DESC);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DESC), BST_CHECKED);
        AfxClickButton(&d, IDC_ASC);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ASC), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DESC), BST_UNCHECKED);
        // A real click through the window system does the same.
        NativeClick(d.GetDlgItem(IDC_DESC)->m_hWnd);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DESC), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ASC), BST_UNCHECKED);
        NativeClick(d.GetDlgItem(IDC_BROWSE)->m_hWnd);
        EXPECT_EQ(probe.m_nBrowse, 1);
        // A disabled button must ignore even a click made by the program; the count stays at the 1
        // from the native click.
        d.GetDlgItem(IDC_BROWSE)->EnableWindow(FALSE);
        AfxClickButton(&d, IDC_BROWSE);
        EXPECT_EQ(probe.m_nBrowse, 1);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, PlacementCentringAndOwners)
{
    CProbeDlg main(IDD_ALL_CONTROLS);
    // Makes this dialog the main window, which the nested dialog, created without a parent, takes
    // as its owner.
    g_testApp.m_pMainWnd = &main;
    RECT rcWork = AfxGetWindowSystem()->GetWorkArea(nullptr);
    // The first callback serves main, the second the dialog that main opens. The second one runs
    // inside nested.DoModal(), so its message box is recorded before the one main shows
    // afterwards.
    RunModal(
        main,
        [&rcWork](CDialog& d) {
            // Without an owner: centred on the work area.
            CRect rc;
            d.GetWindowRect(&rc);
            // Centring a rectangle that is already centred gives it back unchanged, so the
            // window's own rectangle can serve as input.
            CRect rcExpected = AfxCenterRect(rc, rcWork, rcWork);
            EXPECT_EQ(rc, rcExpected);

            // A nested dialog without a parent is owned by the main window, centred over it,
            // and disables it while it runs; a message box from it is owned by it.
            CProbeDlg nested(IDD_CLASSIC);
            EXPECT_EQ(nested.DoModal(), IDOK);
            EXPECT_TRUE(d.IsWindowEnabled());
            d.MessageBox("text", "caption", MB_ICONERROR);
            d.EndDialog(IDOK);
        },
        [&main, &rcWork](CDialog& nested) {
            EXPECT_EQ(nested.GetOwner(), &main);
            EXPECT_FALSE(main.IsWindowEnabled());
            CRect rc, rcOwner;
            nested.GetWindowRect(&rc);
            main.GetWindowRect(&rcOwner);
            // The owner is now the rectangle to centre over, while the work area stays the third
            // argument.
            EXPECT_EQ(rc, CRect(AfxCenterRect(rc, rcOwner, rcWork)));
            nested.MessageBox("nested");
            nested.EndDialog(IDOK);
        });
    // The main window pointer is cleared with its window.
    EXPECT_EQ(g_testApp.m_pMainWnd, nullptr);
    ASSERT_EQ(Dialogs().m_messages.size(), 2u);
    EXPECT_EQ(Dialogs().m_messages[0].strText, "nested");
    // Without a caption the box takes the application's name. Its type stays plain MB_OK: unlike
    // AfxMessageBox, this call adds no icon.
    EXPECT_EQ(Dialogs().m_messages[0].strCaption, "framework_tests");
    EXPECT_EQ(Dialogs().m_messages[0].nType, static_cast<UINT>(MB_OK));
    EXPECT_TRUE(Dialogs().m_messages[0].bOwnerDisabled);
    EXPECT_EQ(Dialogs().m_messages[1].strCaption, "caption");
    EXPECT_EQ(Dialogs().m_messages[1].nType, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(Dialogs().m_messages[1].bOwnerDisabled);

    // A template placed elsewhere (DS_ABSALIGN: screen coordinates) stays there.
    CProbeDlg placed(IDD_PLACED);
    RunModal(placed, [](CDialog& d) {
        CRect rc;
        d.GetWindowRect(&rc);
        SIZE base = BaseUnitsOf(kPGothicFace);
        // A dialog unit is a quarter of the base width across and an eighth of the base height
        // down. With base units of 6 by 12, the position (20, 10) would come out as (30, 15).
        EXPECT_EQ(rc.left, MulDiv(20, base.cx, 4));
        EXPECT_EQ(rc.top, MulDiv(10, base.cy, 8));
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, AModalDialogGivesTheFocusBackToTheControlThatHadIt)
{
    CProbeDlg main(IDD_ALL_CONTROLS);
    g_testApp.m_pMainWnd = &main;
    RunModal(
        main,
        [](CDialog& d) {
            // The digit box is not the first tab stop, so a dialog that merely set its focus anew
            // would be caught.
            d.GetDlgItem(IDC_DIGIT)->SetFocus();
            CProbeDlg nested(IDD_CLASSIC);
            EXPECT_EQ(nested.DoModal(), IDOK);
            // The owner has to be enabled again by the time DoModal returns, since a disabled
            // window cannot take the focus back.
            EXPECT_TRUE(d.IsWindowEnabled());
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_DIGIT));
            d.EndDialog(IDCANCEL);
        },
        [](CDialog& nested) { nested.EndDialog(IDOK); });
}

TEST_F(DialogTest, HelpKeyReachesTheApplicationsMap)
{
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    g_testApp.m_pMainWnd = &dlg;
    // The counter belongs to the global application and may hold counts from earlier use.
    g_testApp.m_nHelpCommands = 0;
    RunModal(dlg, [](CDialog& d) {
        AfxPressKey(&d, VK_F1);
        // The probe has no help handler of its own, so the command has to travel on to the
        // application's map. With Shift or Ctrl, F1 is a different key and must leave the count at
        // 1.
        EXPECT_EQ(g_testApp.m_nHelpCommands, 1);
        AfxPressKey(&d, VK_F1, AFX_KEY_SHIFT);
        AfxPressKey(&d, VK_F1, AFX_KEY_CONTROL);
        EXPECT_EQ(g_testApp.m_nHelpCommands, 1);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, ExceptionFromAHandlerIsReportedAndTheDialogGoesOn)
{
    CProbeDlg dlg(IDD_ALL_CONTROLS);
    g_testApp.m_pMainWnd = &dlg;
    RunModal(dlg, [](CDialog& d) {
        auto& probe = static_cast<CProbeDlg&>(d);
        probe.m_onBrowse = []() { throw std::runtime_error("the handler failed"); };
        // The exception is thrown while a native click is being handled and must stop inside the
        // framework: the click returns, the dialog is still open, and Esc closes it normally.
        NativeClick(d.GetDlgItem(IDC_BROWSE)->m_hWnd);
        EXPECT_FALSE(probe.IsEnded());
        AfxPressKey(&d, VK_ESCAPE);
    });
    ASSERT_EQ(Dialogs().m_messages.size(), 1u);
    EXPECT_EQ(Dialogs().m_messages[0].strText, "the handler failed");
    // A failed handler is reported with the error icon, unlike a refused input, which gets the
    // exclamation mark.
    EXPECT_EQ(Dialogs().m_messages[0].nType, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

}  // namespace
