// The Qt window system's own Open dialog and message box.
#include "framework_test_support.h"

#include "framework/backends/qt/qt_file_chooser.h"
#include "framework/backends/qt/qt_file_dialog.h"
#include "framework/backends/qt/qt_message_box.h"
#include "framework/backends/qt/qt_window_system.h"
#include "framework/resources/resource_image.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Ends a modal window that a test did not expect to stay open.
void CloseUnexpected(QWidget* pModal, const char* pszWhy)
{
    ADD_FAILURE() << pszWhy;
    if (auto* pDialog = qobject_cast<QDialog*>(pModal))
    {
        pDialog->reject();
    }
    else
    {
        pModal->close();
    }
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
            {
                CloseUnexpected(pModal, "another modal window is open");
            }
            else
            {
                ADD_FAILURE() << "no modal window is open";
            }
            return;
        }
        QTimer::singleShot(0, pWidget, [pWidget]() {
            QWidget* pNested = QApplication::activeModalWidget();
            if (pNested != nullptr && pNested != pWidget)
            {
                CloseUnexpected(pNested, "the action opened another modal window");
            }
        });
        act(*pWidget);
        if (pWidget->isVisible())
        {
            CloseUnexpected(pWidget, "the modal window was left open");
        }
    });
}

// The backend's own dialogs in English, the language the texts below are written in.
class QtCommonDialogsTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        AfxSetResourceLanguage(0x0409);
    }
    void TearDown() override
    {
        AfxSetResourceLanguage(0x0411);
        FrameworkTest::TearDown();
    }
};

TEST_F(QtCommonDialogsTest, WindowSystemsOwnOpenDialogAndMessageBox)
{
    ICommonDialogs& common = AfxGetWindowSystem()->GetCommonDialogs();
    const QString strFolder =
        QFileInfo(QString::fromStdString(::testing::TempDir())).canonicalFilePath();
    const std::string strMissing =
        QDir(strFolder).filePath(QStringLiteral("no_such_file_0001.jpg")).toStdString();
    std::remove(strMissing.c_str());

    CDialog owner(IDD_CLASSIC);
    RunModal(owner, [&](CDialog& d) {
        QWidget* pOwner = AfxQtWidgetOf(d.m_hWnd);
        OpenFileRequest request;
        request.hOwner = d.m_hWnd;
        request.dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        request.vecFilters = AfxParseFileFilter("All Files|*.*||");

        // Where the desktop offers no file dialog of its own (none does on the offscreen
        // platform), the backend's own chooser is the Open dialog. "*.*" becomes a pattern that
        // also matches names without a dot; a typed name of a file that does not exist comes
        // back as chosen.
        EXPECT_FALSE(AfxQtDesktopHasFileDialog());
        OnNextModal<CQtFileChooser>([&](CQtFileChooser& dialog) {
            EXPECT_EQ(dialog.parentWidget(), pOwner);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Open");
            auto* pFilter = dialog.findChild<QComboBox*>(QStringLiteral("fileType"));
            ASSERT_NE(pFilter, nullptr);
            EXPECT_EQ(pFilter->count(), 1);
            EXPECT_EQ(pFilter->currentText().toStdString(), "All Files (*)");
            auto* pName = dialog.findChild<QLineEdit*>(QStringLiteral("fileName"));
            ASSERT_NE(pName, nullptr);
            pName->setText(QString::fromStdString(strMissing));
            dialog.findChild<QPushButton*>(QStringLiteral("open"))->click();
        });
        std::string strPath;
        EXPECT_TRUE(common.RunFileDialog(request, strPath));
        EXPECT_EQ(strPath, strMissing);

        // The next Open dialog starts in the chosen file's folder.
        OnNextModal<CQtFileChooser>([&](CQtFileChooser& dialog) {
            EXPECT_EQ(dialog.Folder(), strFolder.toStdString());
            dialog.reject();
        });
        strPath.clear();
        EXPECT_FALSE(common.RunFileDialog(request, strPath));
        EXPECT_TRUE(strPath.empty());

        // Message boxes: owned by the window that asks, with its caption, its text from the
        // active code page, the icon of its type and one OK button.
        struct Case
        {
            UINT nType;
            QMessageBox::Icon icon;
        } cases[] = {{MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning},
                     {MB_OK | MB_ICONERROR, QMessageBox::Critical}};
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
            EXPECT_EQ(common.RunMessageBox(d.m_hWnd, "整数を入力してください。", "framework_tests",
                                           c.nType),
                      IDOK);
        }
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(QtCommonDialogsTest, ActionBoxHasOkAndTheActionAndEscapeAnswersOk)
{
    ICommonDialogs& common = AfxGetWindowSystem()->GetCommonDialogs();
    struct Case
    {
        bool bPressAction;
        bool bEscape;
        BOOL bExpected;
    } cases[] = {{true, false, TRUE}, {false, false, FALSE}, {false, true, FALSE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bPressAction ? "action" : c.bEscape ? "escape" : "OK");
        OnNextModal<QMessageBox>([&](QMessageBox& box) {
            EXPECT_EQ(box.icon(), QMessageBox::Information);
            ASSERT_EQ(box.buttons().size(), 2);
            QAbstractButton* pAction = nullptr;
            for (QAbstractButton* pButton : box.buttons())
            {
                // The dialogs' push buttons carry no icons, and neither do the box's.
                EXPECT_TRUE(pButton->icon().isNull()) << pButton->text().toStdString();
                if (pButton->text() == QStringLiteral("&Undo"))
                {
                    pAction = pButton;
                }
            }
            ASSERT_NE(pAction, nullptr);
            EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()),
                      box.button(QMessageBox::Ok));
            if (c.bPressAction)
            {
                pAction->click();
            }
            else if (c.bEscape)
            {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&box, &escape);
            }
            else
            {
                box.button(QMessageBox::Ok)->click();
            }
        });
        EXPECT_EQ(common.RunActionMessageBox(nullptr, "Renamed 3 files.", "kovix",
                                             MB_ICONINFORMATION, "&Undo"),
                  c.bExpected);
    }
}

TEST(QtMessageBoxText, PathsBreakOnlyAfterTheirSeparators)
{
    const QString zw(QChar(0x200B));
    const QString wj(QChar(0x2060));
    struct Case
    {
        QString strText;
        QString strShown;
    } cases[] = {
        // Words without a separator, and the white space between words, stay as they are.
        {QStringLiteral("Renamed 3 files."), QStringLiteral("Renamed 3 files.")},
        {QStringLiteral("in /a-b/c.d:\n  x-y"), "in /" + zw + "a" + wj + "-" + wj + "b" + wj + "/" +
                                                    zw + "c" + wj + "." + wj + "d" + wj +
                                                    ":\n  x-y"},
        // A character beyond the BMP is one: nothing comes between its two halves.
        {QString::fromUtf8("/\xF0\x9F\x93\xB7x"),
         "/" + zw + QString::fromUtf8("\xF0\x9F\x93\xB7") + wj + "x"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AfxBreakPathsAtSeparators(c.strText), c.strShown) << c.strText.toStdString();
    }
}

}  // namespace
