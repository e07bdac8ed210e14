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
            CWnd::OnSysCommand(nID, lParam);
    }

    std::vector<UINT> m_vecCommands;
    LPARAM m_lLastParam = 0;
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
        AfxPressKey(nullptr, 'A');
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
            EXPECT_EQ(pMenu->GetMenuItemID(static_cast<int>(i)), ids[i]) << i;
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

// The Menu key and Shift+F10 open the system menu from every control of the dialog, edit boxes
// included. The X server's Menu key also comes as a keyboard context-menu event before the key
// itself; no control opens a menu of its own for it.
TEST_F(SystemMenuTest, TheMenuKeysReachItFromEveryControl)
{
    for (int nID : {IDC_FILE, IDC_BROWSE, IDC_DIGIT, IDC_ASC, IDOK})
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
