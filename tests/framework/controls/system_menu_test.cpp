// The system menu: its standard items, appended items, how it opens and what its commands do.
#include "framework_test_support.h"

#include <string>
#include <vector>

namespace {

constexpr UINT IDM_TEST_ENTRY = 0x0010;

class CMenuDlg : public CDialog
{
public:
    explicit CMenuDlg(UINT nID = IDD_ALL_CONTROLS)
        : CDialog(nID)
    {}

    static const MessageMap* GetThisMessageMap()
    {
        static const MessageMap map{CDialog::GetThisMessageMap(),
                                    {MapWmSysCommand(&CMenuDlg::OnSysCommand)}};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (CMenu* pMenu = GetSystemMenu(FALSE))
        {
            CString str;
            str.LoadString(IDS_MENU_ENTRY);
            pMenu->AppendMenu(MF_SEPARATOR);
            pMenu->AppendMenu(MF_STRING, IDM_TEST_ENTRY, str);
        }
        return TRUE;
    }

    void OnSysCommand(UINT nID, LPARAM lParam)
    {
        m_vecCommands.push_back(nID);
        m_lLastParam = lParam;
        if ((nID & 0xFFF0) != IDM_TEST_ENTRY)
        {
            CWnd::OnSysCommand(nID, lParam);
        }
    }

    void OnOK() override
    {
        ++m_nOk;
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        ++m_nCancel;
        CDialog::OnCancel();
    }

    std::vector<UINT> m_vecCommands;
    LPARAM m_lLastParam = 0;
    int m_nOk = 0, m_nCancel = 0;
};

class SystemMenuTest : public FrameworkTest
{};

// Chooses the appended entry in the open menu by its mnemonic. Under Wine the system menu has
// an item of its own with the same mnemonic ("About Wine"), so that A would only select: there
// the entry, the last item, is chosen with Up (from no item, the last one) and Enter.
void ChooseTheEntry()
{
    if (RunsUnderWine())
    {
        AfxPressKey(nullptr, VK_UP);
        AfxPressKey(nullptr, VK_RETURN);
    }
    else
    {
        AfxPressKey(nullptr, 'A');
    }
}

TEST_F(SystemMenuTest, StandardItemsFollowTheStylesAndAppendedItemsComeLast)
{
    CMenuDlg dlg;
    RunModal(dlg, [](CDialog& d) {
        CMenu* pMenu = d.GetSystemMenu(FALSE);
        ASSERT_NE(pMenu, nullptr);
        EXPECT_EQ(d.GetSystemMenu(FALSE), pMenu);  // the window's one copy
        const std::vector<MenuItem>& items = pMenu->GetItems();
        ASSERT_EQ(items.size(), 9u);
        const UINT ids[] = {SC_RESTORE, SC_MOVE,  SC_SIZE, SC_MINIMIZE,   SC_MAXIMIZE,
                            0,          SC_CLOSE, 0,       IDM_TEST_ENTRY};
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(pMenu->GetMenuItemID(static_cast<int>(i)), ids[i]) << i;
        }
        EXPECT_TRUE(items[5].nFlags & MF_SEPARATOR);
        EXPECT_TRUE(items[7].nFlags & MF_SEPARATOR);
        EXPECT_EQ(items[8].strText, AfxFromUtf16(u"ﾊﾞｰｼﾞｮﾝ情報 (&A)..."));
        // Not resizable, not maximisable, not minimised: Size, Maximize and Restore are greyed.
        auto grayed = [pMenu](UINT nID) {
            return (pMenu->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
        };
        EXPECT_TRUE(grayed(SC_RESTORE));
        EXPECT_FALSE(grayed(SC_MOVE));
        EXPECT_TRUE(grayed(SC_SIZE));
        EXPECT_FALSE(grayed(SC_MINIMIZE));
        EXPECT_TRUE(grayed(SC_MAXIMIZE));
        EXPECT_FALSE(grayed(SC_CLOSE));
        EXPECT_FALSE(pMenu->AppendMenu(MF_STRING, 99, nullptr));
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(SystemMenuTest, EveryWayOfOpeningItDeliversTheChosenCommand)
{
    struct Case
    {
        const char* pszName;
        std::function<void(CDialog&)> open;
    } cases[] = {
        {"Alt+Space", [](CDialog& d) { AfxPressKey(&d, VK_SPACE, AFX_KEY_ALT); }},
        {"the context-menu key", [](CDialog& d) { AfxPressKey(&d, VK_APPS); }},
        {"Shift+F10", [](CDialog& d) { AfxPressKey(&d, VK_F10, AFX_KEY_SHIFT); }},
        {"a right click on the free area",
         [](CDialog& d) {
             CRect rc;
             d.GetClientRect(&rc);
             NativeRightClick(d.m_hWnd, PixelPoint{2, rc.Height() - 2});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CMenuDlg dlg;
        int nMenus = 0;
        AfxSetPopupMenuHook([&nMenus](CMenu&) {
            ++nMenus;
            ChooseTheEntry();
        });
        RunModal(dlg, [&c](CDialog& d) {
            // The keys from a button: in the edit box that has the focus at first they open the
            // box's own menu.
            d.GetDlgItem(IDOK)->SetFocus();
            c.open(d);
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nMenus, 1);
        // Alt+Space itself arrives first as the keyboard-menu command.
        ASSERT_FALSE(dlg.m_vecCommands.empty());
        EXPECT_EQ(dlg.m_vecCommands.back(), IDM_TEST_ENTRY);
        EXPECT_EQ(dlg.m_vecCommands.size(), std::string(c.pszName) == "Alt+Space" ? 2u : 1u);
        const POINT ptCursor = AfxGetWindowSystem()->GetCursorPos();
        EXPECT_EQ(dlg.m_lLastParam,
                  MAKELPARAM(static_cast<WORD>(ptCursor.x), static_cast<WORD>(ptCursor.y)));
    }
}

// The Menu key and Shift+F10 open the system menu from every control of the dialog but an edit
// box, which opens its own menu (EditMenuTest). The X server's Menu key also comes as a keyboard
// context-menu event before the key itself; no control opens a menu of its own for it.
TEST_F(SystemMenuTest, TheMenuKeysReachItFromEveryControlButAnEditBox)
{
    for (int nID : {IDC_BROWSE, IDC_ASC, IDOK})
    {
        for (UINT nKey : {static_cast<UINT>(VK_APPS), static_cast<UINT>(VK_F10)})
        {
            SCOPED_TRACE(testing::Message() << "control " << nID << ", key " << nKey);
            CMenuDlg dlg;
            int nMenus = 0;
            AfxSetPopupMenuHook([&nMenus](CMenu&) {
                ++nMenus;
                ChooseTheEntry();
            });
            RunModal(dlg, [&](CDialog& d) {
                d.GetDlgItem(nID)->SetFocus();
                if (nKey == VK_APPS)
                {
                    EXPECT_FALSE(NativeKeyboardContextMenuOpensOwnMenu(d.GetDlgItem(nID)->m_hWnd));
                }
                AfxPressKey(&d, nKey, nKey == VK_F10 ? AFX_KEY_SHIFT : 0);
                d.EndDialog(IDCANCEL);
            });
            EXPECT_EQ(nMenus, 1);
            EXPECT_EQ(dlg.m_vecCommands, std::vector<UINT>{IDM_TEST_ENTRY});
        }
    }
}

// The window system's own context-menu request of the Menu key opens nothing in an edit box
// either: the key itself is the dialog manager's, which opens the box's menu once.
TEST_F(SystemMenuTest, TheSystemsOwnMenuRequestOpensNothingInAnEditBox)
{
    CMenuDlg dlg;
    int nMenus = 0;
    AfxSetPopupMenuHook([&nMenus](CMenu&) { ++nMenus; });
    RunModal(dlg, [](CDialog& d) {
        for (int nID : {IDC_FILE, IDC_DIGIT, IDC_BASE})
        {
            d.GetDlgItem(nID)->SetFocus();
            EXPECT_FALSE(NativeKeyboardContextMenuOpensOwnMenu(d.GetDlgItem(nID)->m_hWnd)) << nID;
        }
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(nMenus, 0);
    EXPECT_TRUE(dlg.m_vecCommands.empty());
}

// An edit box's own menu, opened by the Menu key or Shift+F10 (or a right click): its items, each
// enabled only where it applies, and what they do.
class EditMenuTest : public FrameworkTest
{
protected:
    void TearDown() override
    {
        AfxSetResourceLanguage(kJapanese);
        FrameworkTest::TearDown();
    }

    static constexpr uint16_t kJapanese = 0x0411;
    static constexpr uint16_t kEnglish = 0x0409;
};

// The states of the items by their mnemonics, as the system's edit control has them: Undo (U),
// Cut (T), Copy (C), Paste (P), Delete (D), Select All (A); "+" for an enabled one, "-" for a
// greyed one, with the separators as "|": "U-|T+C+P-D+|A-".
std::string StatesOf(const std::vector<OwnMenuItem>& vecItems)
{
    std::string str;
    for (const OwnMenuItem& item : vecItems)
    {
        if (item.bSeparator)
        {
            str += '|';
            continue;
        }
        const char16_t ch = AfxFindMnemonic(item.strText);
        // Items of the system's own after the six (Windows adds reading order, Unicode control
        // characters and the IME's) are not the framework's to check.
        if (ch == 0 || std::string("UTCPDA").find(static_cast<char>(ch)) == std::string::npos)
        {
            if (!str.empty() && str.back() == '|')
            {
                str.pop_back();
            }
            break;
        }
        str += static_cast<char>(ch);
        str += item.bEnabled ? '+' : '-';
    }
    return str;
}

// Opens the menu of the focused edit box with the key and chooses the item of the mnemonic
// (0: none); returns the states of the items as the menu showed them.
std::string OpenEditMenu(CDialog& d, UINT nKey, char chChoose = 0,
                         std::vector<OwnMenuItem>* pvecItems = nullptr)
{
    std::vector<OwnMenuItem> vecItems;
    const bool bOpened = NativeReadOwnMenu(
        [&d, nKey]() { AfxPressKey(&d, nKey, nKey == VK_F10 ? AFX_KEY_SHIFT : 0); }, vecItems,
        chChoose);
    EXPECT_TRUE(bOpened);
    if (pvecItems != nullptr)
    {
        *pvecItems = vecItems;
    }
    return StatesOf(vecItems);
}

std::string TextOf(CWnd* pWnd)
{
    CString str;
    pWnd->GetWindowText(str);
    return str.Str();
}

TEST_F(EditMenuTest, TheMenuKeysOpenTheBoxsOwnMenuWithWhatApplies)
{
    for (UINT nKey : {static_cast<UINT>(VK_APPS), static_cast<UINT>(VK_F10)})
    {
        SCOPED_TRACE(testing::Message() << "key " << nKey);
        CMenuDlg dlg;
        int nSystemMenus = 0;
        AfxSetPopupMenuHook([&nSystemMenus](CMenu&) { ++nSystemMenus; });
        RunModal(dlg, [nKey](CDialog& d) {
            CWnd* pFile = d.GetDlgItem(IDC_FILE);
            pFile->SetWindowText("img007.jpg");
            pFile->SetFocus();
            AfxGetWindowSystem()->SelectAllText(pFile->m_hWnd);
            // All of it selected: no Select All; Copy puts it on the clipboard.
            const std::string strAll = OpenEditMenu(d, nKey, 'C');
            EXPECT_EQ(strAll.substr(0, 2), "U-");
            EXPECT_EQ(strAll.substr(3, 4), "T+C+");
            EXPECT_EQ(strAll.substr(9), "D+|A-");
            // Nothing selected: no Cut, Copy or Delete; Paste, with text on the clipboard.
            AfxPressKey(pFile, VK_END);
            EXPECT_EQ(OpenEditMenu(d, nKey, 'P'), "U-|T-C-P+D-|A+");
            EXPECT_EQ(TextOf(pFile), "img007.jpgimg007.jpg");
            // Undo takes the paste back; Select All, then Cut, leaves the box empty.
            EXPECT_EQ(OpenEditMenu(d, nKey, 'U').substr(0, 2), "U+");
            EXPECT_EQ(TextOf(pFile), "img007.jpg");
            OpenEditMenu(d, nKey, 'A');
            EXPECT_EQ(NativeSelectedText(pFile->m_hWnd), u"img007.jpg");
            OpenEditMenu(d, nKey, 'T');
            EXPECT_EQ(TextOf(pFile), "");
            EXPECT_EQ(OpenEditMenu(d, nKey), "U+|T-C-P+D-|A-");

            // The read-only Base box: nothing that would change it.
            CWnd* pBase = d.GetDlgItem(IDC_BASE);
            pBase->SetWindowText("img");
            pBase->SetFocus();
            AfxGetWindowSystem()->SelectAllText(pBase->m_hWnd);
            EXPECT_EQ(OpenEditMenu(d, nKey), "U-|T-C+P-D-|A-");
            // The menu went and the focus stays in the box; Enter is the dialog's again.
            EXPECT_EQ(CWnd::GetFocus()->m_hWnd, pBase->m_hWnd);
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nSystemMenus, 0);
        EXPECT_TRUE(dlg.m_vecCommands.empty());
    }
}

TEST_F(EditMenuTest, ARightClickInTheBoxOpensTheSameMenu)
{
    CMenuDlg dlg;
    RunModal(dlg, [](CDialog& d) {
        CWnd* pFile = d.GetDlgItem(IDC_FILE);
        pFile->SetWindowText("img007.jpg");
        pFile->SetFocus();
        AfxGetWindowSystem()->SelectAllText(pFile->m_hWnd);
        CRect rcEdit, rcDlg;
        pFile->GetWindowRect(&rcEdit);
        d.GetWindowRect(&rcDlg);
        std::vector<OwnMenuItem> vecItems;
        EXPECT_TRUE(NativeReadOwnMenu(
            [&]() {
                NativeRightClick(d.m_hWnd,
                                 PixelPoint{rcEdit.left + 4 - rcDlg.left,
                                            (rcEdit.top + rcEdit.bottom) / 2 - rcDlg.top});
            },
            vecItems));
        EXPECT_EQ(StatesOf(vecItems).substr(3, 4), "T+C+");
        EXPECT_EQ(StatesOf(vecItems).substr(9), "D+|A-");
        d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(dlg.m_vecCommands.empty());
}

// The texts of the framework's own edit menu, in the user's language (Windows shows the
// system's own menu, in the system's language).
TEST_F(EditMenuTest, ItsTextsAreInTheUsersLanguage)
{
    if (kWindowsBuild)
    {
        GTEST_SKIP() << "the edit control's menu is the system's own, in the system's language";
    }
    const std::vector<std::u16string> vecEnglish{u"&Undo",  u"",        u"Cu&t", u"&Copy",
                                                 u"&Paste", u"&Delete", u"",     u"Select &All"};
    const std::vector<std::u16string> vecJapanese{
        u"元に戻す(&U)", u"", u"切り取り(&T)",  u"コピー(&C)", u"貼り付け(&P)",
        u"削除(&D)",     u"", u"すべて選択(&A)"};
    for (uint16_t nLanguage : {kEnglish, kJapanese})
    {
        SCOPED_TRACE(testing::Message() << "language " << nLanguage);
        AfxSetResourceLanguage(nLanguage);
        CMenuDlg dlg;
        RunModal(dlg, [nLanguage, &vecEnglish, &vecJapanese](CDialog& d) {
            d.GetDlgItem(IDC_DIGIT)->SetFocus();
            std::vector<OwnMenuItem> vecItems;
            OpenEditMenu(d, VK_APPS, 0, &vecItems);
            std::vector<std::u16string> vecTexts;
            for (const OwnMenuItem& item : vecItems)
            {
                vecTexts.push_back(item.strText);
            }
            EXPECT_EQ(vecTexts, nLanguage == kEnglish ? vecEnglish : vecJapanese);
            d.EndDialog(IDCANCEL);
        });
    }
}

// The system menu's Move: the arrow keys move the dialog, 8 pixels a press and 1 with Ctrl;
// Enter ends the move where it is, Esc puts the dialog back. The keys of the move reach no
// control and not the dialog manager. (On Windows the move is the system's own.)
class KeyboardMoveTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        if (kWindowsBuild)
        {
            GTEST_SKIP() << "the system's own Move runs on Windows";
        }
    }
};

void ChooseMove(CDialog& d)
{
    AfxSetPopupMenuHook([](CMenu&) { AfxPressKey(nullptr, 'M'); });
    AfxPressKey(&d, VK_SPACE, AFX_KEY_ALT);
    AfxSetPopupMenuHook(nullptr);
}

TEST_F(KeyboardMoveTest, TheArrowsMoveTheDialogAndEnterEndsTheMove)
{
    CMenuDlg dlg;
    RunModal(dlg, [](CDialog& d) {
        CRect rcFrom;
        d.GetWindowRect(&rcFrom);
        ChooseMove(d);
        for (UINT nKey : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_UP})
        {
            AfxPressKey(&d, nKey);
        }
        AfxPressKey(&d, VK_LEFT, AFX_KEY_CONTROL);
        // Keys that would otherwise be the dialog's (Tab, a mnemonic) do nothing meanwhile.
        const HWND hFocus = CWnd::GetFocus()->m_hWnd;
        AfxPressKey(&d, VK_TAB);
        AfxPressKey(&d, 'C', AFX_KEY_ALT);
        EXPECT_EQ(CWnd::GetFocus()->m_hWnd, hFocus);
        CRect rc;
        d.GetWindowRect(&rc);
        EXPECT_EQ(rc.left - rcFrom.left, 23);
        EXPECT_EQ(rc.top - rcFrom.top, 8);
        EXPECT_EQ(rc.Width(), rcFrom.Width());
        EXPECT_EQ(rc.Height(), rcFrom.Height());
        // Enter ends the move there, and presses no button.
        AfxPressKey(&d, VK_RETURN);
        AfxPressKey(&d, VK_RIGHT);
        CRect rcAfter;
        d.GetWindowRect(&rcAfter);
        EXPECT_EQ(rcAfter, rc);
        auto& m = static_cast<CMenuDlg&>(d);
        EXPECT_EQ(m.m_nOk, 0);
        // The dialog's keys are its own again.
        AfxPressKey(&d, VK_TAB);
        EXPECT_NE(CWnd::GetFocus()->m_hWnd, hFocus);
        d.EndDialog(IDCANCEL);
    });
    // Alt+Space arrives first as the keyboard-menu command.
    EXPECT_EQ(dlg.m_vecCommands, (std::vector<UINT>{SC_KEYMENU, SC_MOVE}));
    EXPECT_EQ(dlg.m_nOk, 0);
}

TEST_F(KeyboardMoveTest, EscPutsTheDialogBackAndCancelsNothing)
{
    CMenuDlg dlg;
    const INT_PTR nResult = RunModal(dlg, [](CDialog& d) {
        CRect rcFrom;
        d.GetWindowRect(&rcFrom);
        ChooseMove(d);
        AfxPressKey(&d, VK_LEFT);
        AfxPressKey(&d, VK_UP);
        CRect rc;
        d.GetWindowRect(&rc);
        EXPECT_EQ(rc.left - rcFrom.left, -8);
        EXPECT_EQ(rc.top - rcFrom.top, -8);
        AfxPressKey(&d, VK_ESCAPE);
        d.GetWindowRect(&rc);
        EXPECT_EQ(rc, rcFrom);
        auto& m = static_cast<CMenuDlg&>(d);
        EXPECT_EQ(m.m_nCancel, 0);
        // A second Move starts from there again.
        ChooseMove(d);
        AfxPressKey(&d, VK_DOWN);
        AfxPressKey(&d, VK_RETURN);
        d.GetWindowRect(&rc);
        EXPECT_EQ(rc.top - rcFrom.top, 8);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_nCancel, 0);
    EXPECT_EQ(dlg.m_vecCommands, (std::vector<UINT>{SC_KEYMENU, SC_MOVE, SC_KEYMENU, SC_MOVE}));
}

TEST_F(SystemMenuTest, RightClickOnAControlOpensNothing)
{
    CMenuDlg dlg;
    int nMenus = 0;
    AfxSetPopupMenuHook([&nMenus](CMenu&) { ++nMenus; });
    RunModal(dlg, [](CDialog& d) {
        CRect rcButton, rcDlg;
        d.GetDlgItem(IDOK)->GetWindowRect(&rcButton);
        d.GetWindowRect(&rcDlg);
        NativeRightClick(d.m_hWnd, PixelPoint{(rcButton.left + rcButton.right) / 2 - rcDlg.left,
                                              (rcButton.top + rcButton.bottom) / 2 - rcDlg.top});
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(nMenus, 0);
}

TEST_F(SystemMenuTest, DefaultProcessingOfTheStandardCommands)
{
    CMenuDlg dlg;
    INT_PTR nResult = RunModal(dlg, [](CDialog& d) {
        auto& m = static_cast<CMenuDlg&>(d);
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_TRUE(d.IsIconic());
        // Opened now, the menu offers Restore and no longer Minimize.
        AfxSetPopupMenuHook([](CMenu& menu) {
            EXPECT_FALSE(menu.GetMenuState(SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
            EXPECT_TRUE(menu.GetMenuState(SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
        });
        AfxPressKey(&d, VK_SPACE, AFX_KEY_ALT);
        d.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(d.IsIconic());
        d.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);  // no maximise box: nothing happens
        EXPECT_FALSE(d.IsZoomed());
        // Choosing Close from the menu, by its mnemonic, acts as Cancel.
        AfxSetPopupMenuHook([](CMenu&) { AfxPressKey(nullptr, 'C'); });
        AfxPressKey(&d, VK_SPACE, AFX_KEY_ALT);
        EXPECT_EQ(m.m_vecCommands.back(), static_cast<UINT>(SC_CLOSE));
    });
    EXPECT_EQ(nResult, IDCANCEL);
}

TEST_F(SystemMenuTest, RevertingDropsTheAppendedItemsAndControlsHaveNone)
{
    CMenuDlg dlg;
    RunModal(dlg, [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(IDOK)->GetSystemMenu(FALSE), nullptr);
        EXPECT_EQ(d.GetSystemMenu(TRUE), nullptr);
        ASSERT_NE(d.GetSystemMenu(FALSE), nullptr);
        EXPECT_EQ(d.GetSystemMenu(FALSE)->GetMenuItemCount(), 7u);
        d.EndDialog(IDCANCEL);
    });
}

}  // namespace
