// The application object and start-up, strings, icons and painting, and the Open dialog.
#include "framework_test_support.h"

#include <string>
#include <vector>

namespace {

// Drives the test application through start-up, resource loading, icon drawing and the Open
// dialog, and checks what each step leaves behind. g_testApp is one global object, so a test that
// reads its counters sets them first. Dialogs() hands out queued answers to file dialogs and
// records the requests and message boxes, which the tests read after the calls that caused them.
// Code that needs a live window runs in a callback given to RunModal and closes its dialog with
// EndDialog.
class ApplicationTest : public FrameworkTest
{};

TEST_F(ApplicationTest, NamesComeFromTheExecutable)
{
    EXPECT_STREQ(g_testApp.m_pszAppName, "framework_tests");
    EXPECT_STREQ(AfxGetAppName(), "framework_tests");
    std::string strHelp = g_testApp.m_pszHelpFilePath;
    // The length is asserted first because size() - 4 would wrap around on a shorter string and
    // substr would throw. The find below then shows that the extension occurs once, at the very
    // end.
    ASSERT_GE(strHelp.size(), 4u);
    EXPECT_EQ(strHelp.substr(strHelp.size() - 4), ".HLP");
    EXPECT_EQ(strHelp.find(".HLP"), strHelp.size() - 4);
    EXPECT_TRUE(g_testApp.Enable3dControlsStatic());
}

TEST_F(ApplicationTest, StartUpRunsTheLoopOnlyAfterASuccessfulInitInstance)
{
    static char szArgv0[] = "framework_tests";
    static char* argv[] = {szArgv0, nullptr};
    struct Case
    {
        BOOL bInitResult;
        bool bThrow;
        int nExitCode;
        int nRun;
        // The rows in words: a refused InitInstance skips Run but still reaches ExitInstance and
        // exits with 0; a successful one runs both; a throwing one runs neither and exits with 1.
        int nExitInstance;
    } cases[] = {{FALSE, false, 0, 0, 1}, {TRUE, false, 0, 1, 1}, {TRUE, true, 1, 0, 0}};
    for (const Case& c : cases)
    {
        // The counters live in the global application and would add up over the rows; without the
        // reset the second row would find m_nInitInstance at 2.
        g_testApp.m_nInitInstance = g_testApp.m_nRun = g_testApp.m_nExitInstance = 0;
        g_testApp.m_bInitInstanceResult = c.bInitResult;
        g_testApp.m_bThrowInInitInstance = c.bThrow;
        EXPECT_EQ(AfxWinMain(1, argv), c.nExitCode);
        EXPECT_EQ(g_testApp.m_nInitInstance, 1);
        EXPECT_EQ(g_testApp.m_nRun, c.nRun);
        EXPECT_EQ(g_testApp.m_nExitInstance, c.nExitInstance);
    }
    g_testApp.m_bThrowInInitInstance = false;
    // The exception that left the program was reported.
    ASSERT_EQ(Dialogs().m_messages.size(), 1u);
    EXPECT_EQ(Dialogs().m_messages[0].strText, "init failed");
}

TEST_F(ApplicationTest, StringsLoadIntoTheActiveCodePage)
{
    CString str;
    EXPECT_TRUE(str.LoadString(AFX_IDP_PARSE_INT));
    EXPECT_EQ(str, AfxFromUtf16(u"整数を入力してください。"));
    EXPECT_TRUE(str.LoadString(IDS_MENU_ENTRY));
    EXPECT_EQ(str, AfxFromUtf16(u"ﾊﾞｰｼﾞｮﾝ情報 (&A)..."));
    // 7 half-width katakana, 2 kanji and 8 ASCII characters, in the bytes of the code page.
    const struct
    {
        const char* pszCharset;
        // Byte counts, not characters: 21 + 6 + 8 = 35 in UTF-8 and 7 + 4 + 8 = 19 in code page
        // 932.
        int nLength;
    } lengths[] = {{"UTF-8", 7 * 3 + 2 * 3 + 8}, {"CP932", 7 * 1 + 2 * 2 + 8}};
    bool bKnownCharset = false;
    for (const auto& row : lengths)
    {
        if (GetActiveCharset() != row.pszCharset)
        {
            continue;
        }
        bKnownCharset = true;
        EXPECT_EQ(str.GetLength(), row.nLength) << row.pszCharset;
    }
    // Without this check a run in some third code page would skip both rows and pass without
    // having compared a length.
    EXPECT_TRUE(bKnownCharset) << "the tests run in UTF-8 or in code page 932, not in "
                               << GetActiveCharset();
    // str still holds the menu text here, so the empty string afterwards shows that a failed load
    // clears the old content.
    EXPECT_FALSE(str.LoadString(IDD_MISSING));
    EXPECT_TRUE(str.IsEmpty());
}

TEST_F(ApplicationTest, IconsPaintingAndMetrics)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    HICON hIcon = g_testApp.LoadIcon(IDI_TEST);
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(g_testApp.LoadIcon(IDI_TEST), hIcon);  // shared
    ASSERT_NE(AfxGetIconImage(hIcon), nullptr);
    EXPECT_EQ(AfxGetIconImage(hIcon)->nWidth, 32);
    EXPECT_EQ(g_testApp.LoadIcon(IDD_MISSING), nullptr);

    CDialog dlg(IDD_CLASSIC);
    RunModal(dlg, [hIcon](CDialog& d) {
        // SetIcon returns the icon it replaces, and the large (TRUE) and small (FALSE) icons are
        // kept apart: the second call still gets null although the large one is set, and the third
        // gets hIcon back.
        EXPECT_EQ(d.SetIcon(hIcon, TRUE), nullptr);
        EXPECT_EQ(d.SetIcon(hIcon, FALSE), nullptr);
        EXPECT_EQ(d.SetIcon(hIcon, TRUE), hIcon);
        EXPECT_TRUE(NativeHasWindowIcon(d.m_hWnd));
        EXPECT_EQ(d.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(hIcon));

        // A paint context draws the icon where it is told and reports it to the hook.
        std::vector<POINT> draws;
        AfxSetDrawIconHook([&draws, &d](HWND hWnd, int x, int y, HICON) {
            EXPECT_EQ(hWnd, d.m_hWnd);
            draws.push_back(POINT{x, y});
        });
        {
            // The inner block destroys the paint context before the draws are counted. One record
            // is expected from three actions: neither the erase message nor the refused null icon
            // may reach the hook.
            CPaintDC dc(&d);
            d.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
            EXPECT_TRUE(dc.DrawIcon(3, -15, hIcon));
            EXPECT_FALSE(dc.DrawIcon(0, 0, nullptr));
        }
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].x, 3);
        EXPECT_EQ(draws[0].y, -15);
        d.EndDialog(IDOK);
    });
}

TEST_F(ApplicationTest, OpenDialogPassesItsArgumentsAndAnswers)
{
    CDialog main(IDD_CLASSIC);
    g_testApp.m_pMainWnd = &main;
    RunModal(main, [this](CDialog& d) {
        // Answers are taken in the order queued, one per DoModal. The last two sit on either side
        // of the limit: with a buffer of N bytes the first path has N - 1 characters and fits with
        // its zero byte, the second has N and does not.
        Dialogs().QueueOpenFile("/data/run/img.0012.jpg");
        Dialogs().QueueOpenCancel();
        Dialogs().QueueOpenFile("/data/noext");
        Dialogs().QueueOpenFile("/" + std::string(AFX_FILE_DIALOG_PATH_BUFFER - 2, 'a'));
        Dialogs().QueueOpenFile("/" + std::string(AFX_FILE_DIALOG_PATH_BUFFER - 1, 'a'));

        CFileDialog file(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "All Files|*.*||");
        EXPECT_EQ(file.DoModal(), IDOK);
        EXPECT_EQ(file.GetPathName(), "/data/run/img.0012.jpg");
        EXPECT_EQ(file.GetFileName(), "img.0012.jpg");
        // The title ends at the last dot only, so "img.0012.jpg" keeps ".0012" in its title and
        // has "jpg" as its extension.
        EXPECT_EQ(file.GetFileTitle(), "img.0012");
        EXPECT_EQ(file.GetFileExt(), "jpg");
        EXPECT_EQ(file.DoModal(), IDCANCEL);
        EXPECT_EQ(file.DoModal(), IDOK);
        EXPECT_EQ(file.GetFileTitle(), "noext");
        // A path that fills the buffer with its zero byte comes back; one byte more is a cancel.
        EXPECT_EQ(file.DoModal(), IDOK);
        EXPECT_EQ(file.GetPathName().GetLength(),
                  static_cast<int>(AFX_FILE_DIALOG_PATH_BUFFER - 1));
        EXPECT_EQ(file.DoModal(), IDCANCEL);
        EXPECT_EQ(file.DoModal(), IDCANCEL);  // the queue is empty

        // Five answers were queued but six calls made; cancelled and refused calls are recorded as
        // well.
        ASSERT_EQ(Dialogs().m_openDialogs.size(), 6u);
        const RecordedOpenDialog& first = Dialogs().m_openDialogs[0];
        EXPECT_TRUE(first.bOwnerDisabled);
        // The CFileDialog was built without a parent, so the owner recorded here comes from the
        // application's main window, which is d.
        EXPECT_EQ(first.request.hOwner, d.m_hWnd);
        EXPECT_TRUE(first.request.bOpenFileDialog);
        EXPECT_EQ(first.request.dwFlags,
                  static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        // The null default extension and file name given to the constructor arrive as empty
        // strings, and the filter "All Files|*.*||" as one pair of name and patterns.
        EXPECT_TRUE(first.request.strDefExt.empty());
        EXPECT_TRUE(first.request.strFileName.empty());
        ASSERT_EQ(first.request.vecFilters.size(), 1u);
        EXPECT_EQ(first.request.vecFilters[0].strName, "All Files");
        EXPECT_EQ(first.request.vecFilters[0].strPatterns, "*.*");
        EXPECT_TRUE(d.IsWindowEnabled());
        d.EndDialog(IDOK);
    });
}

}  // namespace
