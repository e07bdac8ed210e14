// The Open dialog's own chooser, used as a person would: from the keyboard, with names picked
// in its list or typed into its File name field.
#include "framework_test_support.h"

#include "framework/backends/qt/qt_file_chooser.h"
#include "framework/resources/resource_image.h"
#include "test_folders.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

QString Shown(const std::string& strBytes)
{
    return QFile::decodeName(QByteArray::fromStdString(strBytes));
}

// The chooser shown on the screen, with its parts, once it has listed its first folder.
class CChooser
{
public:
    explicit CChooser(FileChooserSettings settings)
        : m_pDialog(std::make_unique<CQtFileChooser>(nullptr, std::move(settings)))
    {
        m_pDialog->show();
        m_pDialog->activateWindow();
        QApplication::setActiveWindow(m_pDialog.get());
        WaitListed();
    }

    CQtFileChooser& operator*() { return *m_pDialog; }
    CQtFileChooser* operator->() { return m_pDialog.get(); }
    template <class T>
    T* Part(const char* pszName)
    {
        return m_pDialog->findChild<T*>(QString::fromLatin1(pszName));
    }
    QLineEdit* Name() { return Part<QLineEdit>("fileName"); }
    QListView* List() { return Part<QListView>("list"); }

    void WaitListed()
    {
        QElapsedTimer clock;
        clock.start();
        while (m_pDialog->IsReading() && clock.elapsed() < 10000)
        {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_FALSE(m_pDialog->IsReading());
    }

    // The list's rows as it shows them.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        QAbstractItemModel* pModel = List()->model();
        for (int i = 0; i < pModel->rowCount(); ++i)
        {
            rows.push_back(pModel->index(i, 0).data().toString().toStdString());
        }
        return rows;
    }

    // Keys as the keyboard gives them, to the widget that has the focus.
    void Press(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& strText = QString())
    {
        QWidget* pTarget = m_pDialog->focusWidget();
        if (pTarget == nullptr)
        {
            pTarget = m_pDialog.get();
        }
        QKeyEvent press(QEvent::KeyPress, nKey, modifiers, strText);
        QApplication::sendEvent(pTarget, &press);
        QKeyEvent release(QEvent::KeyRelease, nKey, modifiers, strText);
        QApplication::sendEvent(pTarget, &release);
        if (m_pDialog->isVisible())
        {
            WaitListed();
        }
    }
    void Type(const QString& strText)
    {
        for (QChar ch : strText)
        {
            Press(Qt::Key_unknown, Qt::NoModifier, QString(ch));
        }
    }
    // Types into the File name field, after what it held, and presses Enter.
    void Enter(const QString& strText)
    {
        Name()->setFocus();
        Name()->clear();
        Type(strText);
        Press(Qt::Key_Return);
    }

private:
    std::unique_ptr<CQtFileChooser> m_pDialog;
};

// Answers the next message box with the button bYes says, and keeps its text.
void AnswerNextBox(QString& rstrText, bool bYes = false)
{
    QTimer::singleShot(0, [&rstrText, bYes]() {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr)
        {
            ADD_FAILURE() << "no message box";
            return;
        }
        rstrText = pBox->text();
        if (pBox->button(QMessageBox::Yes) != nullptr)
        {
            pBox->button(bYes ? QMessageBox::Yes : QMessageBox::No)->click();
        }
        else
        {
            pBox->button(QMessageBox::Ok)->click();
        }
    });
}

// The chooser in English, the language the texts below are written in, unless a test chooses
// another.
class QtFileChooserTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        AfxSetResourceLanguage(0x0409);
        WriteFile(m_folder / "img10.jpg", "img10.jpg");
        WriteFile(m_folder / "img2.jpg", "img2.jpg");
        WriteFile(m_folder / "Img3.png", "Img3.png");
        WriteFile(m_folder / "notes.txt", "notes.txt");
        WriteFile(m_folder / "caf\xE9.jpg", "not UTF-8");
        WriteFile(m_folder / ".hidden.jpg", ".hidden.jpg");
        MakeFolder(m_folder / "sub");
        WriteFile(m_folder / "sub/inside.jpg", "sub/inside.jpg");
        MakeFolder(m_folder / "Albums");
        MakeFolder(m_folder / "d\xFC");  // a folder whose name is not UTF-8
        WriteFile(m_folder / "d\xFC/f\xE9te.jpg", "f\xE9te.jpg");
    }

    FileChooserSettings Settings() const
    {
        FileChooserSettings settings;
        settings.strTitle = QStringLiteral("Open");
        settings.vecFilters.push_back({QStringLiteral("All Files (*)"), "*.*"});
        settings.strFolder = m_folder.GetPath();
        return settings;
    }

    void TearDown() override
    {
        AfxSetResourceLanguage(0x0411);
        FrameworkTest::TearDown();
    }

    CTempFolder m_folder;
};

TEST_F(QtFileChooserTest, ListsFoldersFirstInNaturalOrderWithoutHiddenEntries)
{
    CChooser chooser(Settings());
    const std::string strOdd = Shown("caf\xE9.jpg").toStdString();
    EXPECT_EQ(chooser.Rows(),
              (std::vector<std::string>{"Albums", Shown("d\xFC").toStdString(), "sub", strOdd,
                                        "img2.jpg", "Img3.png", "img10.jpg", "notes.txt"}));
    EXPECT_EQ(chooser.Part<QLineEdit>("lookIn")->text().toStdString(), m_folder.GetPath());
    // The File name field has the focus, as it had in the platform's dialog.
    EXPECT_EQ(chooser->focusWidget(), chooser.Name());
}

TEST_F(QtFileChooserTest, NamePickedInTheListComesBackWithItsOwnBytes)
{
    CChooser chooser(Settings());
    QListView* pList = chooser.List();
    pList->setFocus();
    // Type-to-select in the list, then Enter.
    chooser.Type(QStringLiteral("caf"));
    EXPECT_EQ(chooser.Name()->text(), Shown("caf\xE9.jpg"));
    chooser.Press(Qt::Key_Return);
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chooser->ChosenPath(), m_folder / "caf\xE9.jpg");
}

TEST_F(QtFileChooserTest, TypedPathsAreTakenAsTheyRead)
{
    const std::string strHome = m_folder / "sub";
    const char* pszHome = std::getenv("HOME");
    const std::string strSavedHome = pszHome != nullptr ? pszHome : "";
    ::setenv("HOME", strHome.c_str(), 1);
    struct Case
    {
        QString strTyped;
        std::string strChosen;
    } const cases[] = {
        {QStringLiteral("img2.jpg"), m_folder / "img2.jpg"},
        {QStringLiteral("sub/inside.jpg"), m_folder / "sub/inside.jpg"},
        {QStringLiteral("sub/../img10.jpg"), m_folder / "img10.jpg"},
        {Shown(m_folder / "img2.jpg"), m_folder / "img2.jpg"},
        {QStringLiteral("~/inside.jpg"), m_folder / "sub/inside.jpg"},
        // A name not in UTF-8, typed as the dialog shows it, in a folder of such a name.
        {Shown("d\xFC/f\xE9te.jpg"), m_folder / "d\xFC/f\xE9te.jpg"},
        // A file that does not exist comes back as typed: the dialog does not ask for one.
        {QStringLiteral("new.jpg"), m_folder / "new.jpg"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strTyped.toStdString());
        CChooser chooser(Settings());
        chooser.Enter(c.strTyped);
        EXPECT_EQ(chooser->result(), QDialog::Accepted);
        EXPECT_EQ(chooser->ChosenPath(), c.strChosen);
    }
    ::setenv("HOME", strSavedHome.c_str(), 1);
}

TEST_F(QtFileChooserTest, TypedNameIsCompletedToTheFileItBegins)
{
    // What the field shows when Enter is pressed is what comes back: a name typed on is completed
    // to the first file it begins (the completion selected, so that typing on replaces it), and
    // a key that takes text away leaves the name as typed.
    struct Case
    {
        QString strTyped;
        bool bErase;  // Backspace after typing
        QString strShown;
        std::string strChosen;
    } const cases[] = {
        {QStringLiteral("img1"), false, QStringLiteral("img10.jpg"), m_folder / "img10.jpg"},
        {QStringLiteral("img3"), false, QStringLiteral("Img3.png"), m_folder / "Img3.png"},
        {QStringLiteral("img1.j"), false, QStringLiteral("img1.j"), m_folder / "img1.j"},
        {QStringLiteral("img1"), true, QStringLiteral("img1"), m_folder / "img1"},
        {QStringLiteral("img10.jpg"), false, QStringLiteral("img10.jpg"), m_folder / "img10.jpg"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strTyped.toStdString());
        CChooser chooser(Settings());
        chooser.Name()->setFocus();
        chooser.Type(c.strTyped);
        if (c.bErase)
        {
            chooser.Press(Qt::Key_Backspace);
        }
        EXPECT_EQ(chooser.Name()->text(), c.strShown);
        chooser.Press(Qt::Key_Return);
        EXPECT_EQ(chooser->result(), QDialog::Accepted);
        EXPECT_EQ(chooser->ChosenPath(), c.strChosen);
    }
}

TEST_F(QtFileChooserTest, InitialNameIsOfferedInItsFolder)
{
    struct Case
    {
        std::string strInitial;
        std::string strFolder;
        QString strName;
    } const cases[] = {
        {"img2.jpg", m_folder.GetPath(), QStringLiteral("img2.jpg")},
        {m_folder / "sub/inside.jpg", m_folder / "sub", QStringLiteral("inside.jpg")},
        {m_folder / "sub", m_folder / "sub", QString()},  // a folder: shown, no name
        {"d\xFC/f\xE9te.jpg", m_folder / "d\xFC", Shown("f\xE9te.jpg")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strInitial);
        FileChooserSettings settings = Settings();
        settings.strInitialName = c.strInitial;
        CChooser chooser(std::move(settings));
        EXPECT_EQ(chooser->Folder(), c.strFolder);
        EXPECT_EQ(chooser.Name()->text(), c.strName);
        if (c.strName.isEmpty())
        {
            continue;
        }
        // Enter takes it as it is, bytes and all; the list shows it selected.
        EXPECT_EQ(chooser.List()->currentIndex().data().toString(), c.strName);
        chooser.Press(Qt::Key_Return);
        EXPECT_EQ(chooser->ChosenPath(),
                  c.strFolder + "/" + c.strInitial.substr(c.strInitial.rfind('/') + 1));
    }
}

// Enter on a focused button presses that button.
TEST_F(QtFileChooserTest, EnterOnCancelCancels)
{
    CChooser chooser(Settings());
    chooser.Name()->setText(QStringLiteral("img2.jpg"));
    chooser.Part<QPushButton>("cancel")->setFocus();
    chooser.Press(Qt::Key_Return);
    EXPECT_EQ(chooser->result(), QDialog::Rejected);
    EXPECT_TRUE(chooser->ChosenPath().empty());
}

TEST_F(QtFileChooserTest, FolderTypedOrEnteredIsShownAndBackspaceGoesUp)
{
    CChooser chooser(Settings());
    chooser.Enter(QStringLiteral("sub"));
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->Folder(), m_folder / "sub");
    EXPECT_EQ(chooser.Rows(), (std::vector<std::string>{"inside.jpg"}));
    EXPECT_TRUE(chooser.Name()->text().isEmpty());

    // Backspace in the list goes up, with the folder left selected; Enter enters it again.
    chooser.List()->setFocus();
    chooser.Press(Qt::Key_Backspace);
    EXPECT_EQ(chooser->Folder(), m_folder.GetPath());
    EXPECT_EQ(chooser.List()->currentIndex().data().toString(), QStringLiteral("sub"));
    chooser.Press(Qt::Key_Return);
    EXPECT_EQ(chooser->Folder(), m_folder / "sub");
    // Alt+Up goes up from anywhere; the "Look in" field takes a path to go to.
    chooser.Press(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(chooser->Folder(), m_folder.GetPath());
    QLineEdit* pLookIn = chooser.Part<QLineEdit>("lookIn");
    pLookIn->setFocus();
    pLookIn->setText(Shown(m_folder / "d\xFC"));
    chooser.Press(Qt::Key_Return);
    EXPECT_EQ(chooser->Folder(), m_folder / "d\xFC");
    EXPECT_TRUE(chooser->isVisible());

    // Esc cancels.
    chooser.Press(Qt::Key_Escape);
    EXPECT_EQ(chooser->result(), QDialog::Rejected);
    EXPECT_TRUE(chooser->ChosenPath().empty());
}

TEST_F(QtFileChooserTest, FileThatMustExistIsAskedFor)
{
    FileChooserSettings settings = Settings();
    settings.bFileMustExist = true;
    CChooser chooser(std::move(settings));
    QString strBox;
    AnswerNextBox(strBox);
    chooser.Enter(QStringLiteral("img7.jpg"));
    EXPECT_TRUE(strBox.startsWith(QStringLiteral("img7.jpg\n"))) << strBox.toStdString();
    EXPECT_TRUE(chooser->isVisible());
    chooser.Enter(QStringLiteral("img2.jpg"));
    EXPECT_EQ(chooser->ChosenPath(), m_folder / "img2.jpg");
}

TEST_F(QtFileChooserTest, SaveAsksBeforeAnExistingFileAndAddsTheDefaultExtension)
{
    FileChooserSettings settings = Settings();
    settings.bSave = true;
    settings.bConfirmOverwrite = true;
    settings.strDefaultExtension = "jpg";
    {
        CChooser chooser(settings);
        QString strBox;
        AnswerNextBox(strBox, false);
        chooser.Enter(QStringLiteral("img2"));
        EXPECT_TRUE(strBox.startsWith(QStringLiteral("img2.jpg "))) << strBox.toStdString();
        EXPECT_TRUE(chooser->isVisible());
        AnswerNextBox(strBox, true);
        chooser.Press(Qt::Key_Return);
        EXPECT_EQ(chooser->ChosenPath(), m_folder / "img2.jpg");
    }
    CChooser chooser(settings);
    chooser.Enter(QStringLiteral("fresh"));
    EXPECT_EQ(chooser->ChosenPath(), m_folder / "fresh.jpg");
}

TEST_F(QtFileChooserTest, FilterListsItsFilesAndEveryFolder)
{
    FileChooserSettings settings = Settings();
    settings.vecFilters = {{QStringLiteral("Pictures (*.jpg *.png)"), "*.jpg;*.png"},
                           {QStringLiteral("All Files (*)"), "*.*"}};
    CChooser chooser(std::move(settings));
    const std::string strOdd = Shown("caf\xE9.jpg").toStdString();
    const std::string strFolder = Shown("d\xFC").toStdString();
    EXPECT_EQ(chooser.Rows(), (std::vector<std::string>{"Albums", strFolder, "sub", strOdd,
                                                        "img2.jpg", "Img3.png", "img10.jpg"}));
    auto* pFilter = chooser.Part<QComboBox>("fileType");
    ASSERT_EQ(pFilter->count(), 2);
    pFilter->setFocus();
    chooser.Press(Qt::Key_Down);
    EXPECT_EQ(chooser.Rows().size(), 8u);
    // A pattern typed as the name filters the list as well.
    chooser.Enter(QStringLiteral("*.txt"));
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser.Rows(), (std::vector<std::string>{"Albums", strFolder, "sub", "notes.txt"}));
}

TEST_F(QtFileChooserTest, LabelsSpeakTheUsersLanguage)
{
    // The framework's own texts, in the language of the resources the program chose.
    const uint16_t nSaved = AfxResourceLanguage();
    struct Case
    {
        uint16_t nLanguage;
        std::vector<std::string> labels;
        std::string strOpen;
        std::string strCancel;
    } const cases[] = {
        {0x0409, {"Look &in:", "File &name:", "Files of &type:"}, "&Open", "Cancel"},
        {0x0411,
         {"ファイルの場所(&I):", "ファイル名(&N):", "ファイルの種類(&T):"},
         "開く(&O)",
         "キャンセル"},
    };
    for (const Case& c : cases)
    {
        AfxSetResourceLanguage(c.nLanguage);
        CChooser chooser(Settings());
        std::vector<std::string> labels;
        for (QLabel* pLabel : chooser->findChildren<QLabel*>())
        {
            if (pLabel->objectName() != QStringLiteral("status"))
            {
                labels.push_back(pLabel->text().toStdString());
            }
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(chooser.Part<QPushButton>("open")->text().toStdString(), c.strOpen);
        EXPECT_EQ(chooser.Part<QPushButton>("cancel")->text().toStdString(), c.strCancel);
    }
    AfxSetResourceLanguage(nSaved);
}

}  // namespace
