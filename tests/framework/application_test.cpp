// The application object and start-up, strings, icons and painting, the Open dialog and the
// window system's own Open dialog and message box.
#include "framework_test_support.h"

#include "framework/qt/qt_file_names.h"
#include "framework/qt/qt_window_system.h"
#include "test_folders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Ends a modal window that a test did not expect to stay open.
void CloseUnexpected(QWidget* pModal, const char* pszWhy)
{
    ADD_FAILURE() << pszWhy;
    if (auto* pDialog = qobject_cast<QDialog*>(pModal))
        pDialog->reject();
    else
        pModal->close();
}

// Runs act on the modal widget of type T that opens next (the window system's own Open dialog
// or message box); act must close it. Any other modal window, the one that is open instead or
// one that act's action opens in turn, is closed as a failure, so that a wrong guess fails the
// test instead of leaving it waiting.
template <class T>
void OnNextModal(std::function<void(T&)> act)
{
    QTimer::singleShot(0, [act]() {
        QWidget* pModal = QApplication::activeModalWidget();
        T* pWidget = qobject_cast<T*>(pModal);
        if (pWidget == nullptr)
        {
            if (pModal != nullptr)
                CloseUnexpected(pModal, "another modal window is open");
            else
                ADD_FAILURE() << "no modal window is open";
            return;
        }
        QTimer::singleShot(0, pWidget, [pWidget]() {
            QWidget* pNested = QApplication::activeModalWidget();
            if (pNested != nullptr && pNested != pWidget)
                CloseUnexpected(pNested, "the action opened another modal window");
        });
        act(*pWidget);
        if (pWidget->isVisible())
            CloseUnexpected(pWidget, "the modal window was left open");
    });
}

class ApplicationTest : public FrameworkTest
{
};

TEST_F(ApplicationTest, NamesComeFromTheExecutable)
{
    EXPECT_STREQ(g_testApp.m_pszAppName, "framework_tests");
    EXPECT_STREQ(AfxGetAppName(), "framework_tests");
    std::string strHelp = g_testApp.m_pszHelpFilePath;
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
        int nExitInstance;
    } cases[] = {{FALSE, false, 0, 0, 1}, {TRUE, false, 0, 1, 1}, {TRUE, true, 1, 0, 0}};
    for (const Case& c : cases)
    {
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

TEST(StartUpWithoutDisplay, SaysSoOnOneLineAndFails)
{
    struct Case
    {
        const char* pszEnvironment;
        const char* pszReason;
    } cases[] = {
        {"-u DISPLAY", "DISPLAY is not set"},
        // No X server answers on a display number this high.
        {"DISPLAY=:65533", "cannot connect to display :65533"},
    };
    for (const Case& c : cases)
    {
        std::string strErr = ::testing::TempDir() + "no_display_probe.err";
        std::string strCommand = std::string("env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + c.pszEnvironment +
                                 " " NO_DISPLAY_PROBE " 2>" + strErr;
        int nStatus = std::system(strCommand.c_str());
        ASSERT_TRUE(WIFEXITED(nStatus)) << c.pszEnvironment;
        EXPECT_NE(WEXITSTATUS(nStatus), 0) << c.pszEnvironment;
        std::ifstream in(strErr);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), std::string("framework_no_display_probe: cannot open a window: no display is available (") +
                                c.pszReason + ").\n");
        std::remove(strErr.c_str());
    }
}

TEST_F(ApplicationTest, StringsLoadIntoTheActiveCodePage)
{
    CString str;
    EXPECT_TRUE(str.LoadString(AFX_IDP_PARSE_INT));
    EXPECT_EQ(str, "整数を入力してください。");
    EXPECT_TRUE(str.LoadString(IDS_MENU_ENTRY));
    EXPECT_EQ(str.GetLength(), 35);   // 7 half-width katakana and 2 kanji at 3 bytes, 8 ASCII
    EXPECT_FALSE(str.LoadString(IDD_MISSING));
    EXPECT_TRUE(str.IsEmpty());
}

TEST_F(ApplicationTest, IconsPaintingAndMetrics)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    HICON hIcon = g_testApp.LoadIcon(IDI_TEST);
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(g_testApp.LoadIcon(IDI_TEST), hIcon);   // shared
    ASSERT_NE(AfxGetIconImage(hIcon), nullptr);
    EXPECT_EQ(AfxGetIconImage(hIcon)->nWidth, 32);
    EXPECT_EQ(g_testApp.LoadIcon(IDD_MISSING), nullptr);

    CDialog dlg(IDD_CLASSIC);
    RunModal(dlg, [hIcon](CDialog& d) {
        EXPECT_EQ(d.SetIcon(hIcon, TRUE), nullptr);
        EXPECT_EQ(d.SetIcon(hIcon, FALSE), nullptr);
        EXPECT_EQ(d.SetIcon(hIcon, TRUE), hIcon);
        EXPECT_FALSE(WidgetOf(&d)->windowIcon().isNull());
        EXPECT_EQ(d.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(hIcon));

        // A paint context draws the icon where it is told and reports it to the hook.
        std::vector<POINT> draws;
        AfxSetDrawIconHook([&draws, &d](HWND hWnd, int x, int y, HICON) {
            EXPECT_EQ(hWnd, d.m_hWnd);
            draws.push_back(POINT{x, y});
        });
        {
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
        Dialogs().QueueOpenFile("/data/run/img.0012.jpg");
        Dialogs().QueueOpenCancel();
        Dialogs().QueueOpenFile("/data/noext");
        Dialogs().QueueOpenFile("/" + std::string(AFX_FILE_DIALOG_PATH_BUFFER - 2, 'a'));
        Dialogs().QueueOpenFile("/" + std::string(AFX_FILE_DIALOG_PATH_BUFFER - 1, 'a'));

        CFileDialog file(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All Files|*.*||");
        EXPECT_EQ(file.DoModal(), IDOK);
        EXPECT_EQ(file.GetPathName(), "/data/run/img.0012.jpg");
        EXPECT_EQ(file.GetFileName(), "img.0012.jpg");
        EXPECT_EQ(file.GetFileTitle(), "img.0012");
        EXPECT_EQ(file.GetFileExt(), "jpg");
        EXPECT_EQ(file.DoModal(), IDCANCEL);
        EXPECT_EQ(file.DoModal(), IDOK);
        EXPECT_EQ(file.GetFileTitle(), "noext");
        // A path that fills the buffer with its zero byte comes back; one byte more is a cancel.
        EXPECT_EQ(file.DoModal(), IDOK);
        EXPECT_EQ(file.GetPathName().GetLength(), static_cast<int>(AFX_FILE_DIALOG_PATH_BUFFER - 1));
        EXPECT_EQ(file.DoModal(), IDCANCEL);
        EXPECT_EQ(file.DoModal(), IDCANCEL);   // the queue is empty

        ASSERT_EQ(Dialogs().m_openDialogs.size(), 6u);
        const RecordedOpenDialog& first = Dialogs().m_openDialogs[0];
        EXPECT_TRUE(first.bOwnerDisabled);
        EXPECT_EQ(first.request.hOwner, d.m_hWnd);
        EXPECT_TRUE(first.request.bOpenFileDialog);
        EXPECT_EQ(first.request.dwFlags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        EXPECT_TRUE(first.request.strDefExt.empty());
        EXPECT_TRUE(first.request.strFileName.empty());
        ASSERT_EQ(first.request.vecFilters.size(), 1u);
        EXPECT_EQ(first.request.vecFilters[0].strName, "All Files");
        EXPECT_EQ(first.request.vecFilters[0].strPatterns, "*.*");
        EXPECT_TRUE(d.IsWindowEnabled());
        d.EndDialog(IDOK);
    });
}

TEST_F(ApplicationTest, WindowSystemsOwnOpenDialogAndMessageBox)
{
    ICommonDialogs& common = AfxGetWindowSystem()->GetCommonDialogs();
    const QString strFolder = QFileInfo(QString::fromStdString(::testing::TempDir())).canonicalFilePath();
    const std::string strMissing = QDir(strFolder).filePath(QStringLiteral("no_such_file_0001.jpg")).toStdString();
    std::remove(strMissing.c_str());

    CDialog owner(IDD_CLASSIC);
    RunModal(owner, [&](CDialog& d) {
        QWidget* pOwner = WidgetOf(&d);
        OpenFileRequest request;
        request.hOwner = d.m_hWnd;
        request.dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        request.vecFilters = AfxParseFileFilter("All Files|*.*||");

        // "*.*" becomes a pattern that also matches names without a dot; a typed name of a
        // file that does not exist comes back as chosen.
        OnNextModal<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.parentWidget(), pOwner);
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
            EXPECT_EQ(dialog.nameFilters().join(u'|').toStdString(), "All Files (*)");
            dialog.selectFile(QString::fromStdString(strMissing));
            static_cast<QDialog&>(dialog).accept();   // as the Open button does
        });
        std::string strPath;
        EXPECT_TRUE(common.GetOpenFileName(request, strPath));
        EXPECT_EQ(strPath, strMissing);

        OnNextModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        strPath.clear();
        EXPECT_FALSE(common.GetOpenFileName(request, strPath));
        EXPECT_TRUE(strPath.empty());

        // Message boxes: owned by the window that asks, with its caption, its text from the
        // active code page, the icon of its type and one OK button.
        struct Case
        {
            UINT nType;
            QMessageBox::Icon icon;
        } cases[] = {{MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning}, {MB_OK | MB_ICONERROR, QMessageBox::Critical}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.nType);
            OnNextModal<QMessageBox>([&](QMessageBox& box) {
                EXPECT_EQ(box.parentWidget(), pOwner);
                EXPECT_EQ(box.windowTitle().toStdString(), "framework_tests");
                EXPECT_EQ(box.text().toStdString(), "整数を入力してください。");
                EXPECT_EQ(box.icon(), c.icon);
                ASSERT_EQ(box.buttons().size(), 1);
                box.buttons().first()->click();
            });
            EXPECT_EQ(common.MessageBox(d.m_hWnd, "整数を入力してください。", "framework_tests", c.nType), IDOK);
        }
        d.EndDialog(IDCANCEL);
    });
}

}  // namespace

// Qt decodes file names as UTF-8 and shows the bytes it cannot decode as U+FFFD; the path the
// Open dialog gives back must still name the entry the user chose.
TEST(QtFileNameBytes, NamesInAnotherEncodingComeBackWithTheirOwnBytes)
{
    CTempFolder folder;
    const std::string strSub = folder / "caf\xE9";  // Latin-1, not UTF-8
    ASSERT_EQ(::mkdir(strSub.c_str(), 0777), 0);
    WriteFile(strSub + "/f\xE9te7.jpg", "f\xE9te7.jpg");
    WriteFile(folder / "plain.jpg", "plain.jpg");
    auto shown = [](const std::string& strBytes) { return QFile::decodeName(QByteArray::fromStdString(strBytes)); };

    struct
    {
        QString qstrShown;
        std::string strExpected;
    } const cases[] = {
        {shown(strSub + "/f\xE9te7.jpg"), strSub + "/f\xE9te7.jpg"},
        // A new name typed into the dialog, in a folder whose own name is not UTF-8.
        {shown(strSub) + QString::fromUtf8("/neu\u00E9.jpg"), strSub + "/neu\xC3\xA9.jpg"},
        {shown(folder / "plain.jpg"), folder / "plain.jpg"},
        {shown(folder / "missing") + "/f\xEF\xBF\xBDte.jpg", folder / "missing/f\xEF\xBF\xBDte.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfxQtFileNameBytes(c.qstrShown), c.strExpected) << c.strExpected;
}
