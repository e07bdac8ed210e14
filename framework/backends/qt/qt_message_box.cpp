/*
 * Shows a modal Qt message box described by Win32-style flags and byte strings, and turns the
 * button that closed it back into an ID code. AfxRunQtMessageBox chooses icon and buttons, then
 * builds the box, whose constructor sends the text through AfxBreakPathsAtSeparators for display
 * and keeps the unmarked text for copying. The box lives on the stack for one exec() call, so no
 * state passes from one call to the next.
 */
#include "framework/backends/qt/qt_message_box.h"

#include "framework/backends/qt/qt_text.h"
#include "framework/backends/qt/qt_window_system.h"
#include "framework/core/win_constants.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A message box whose Ctrl+C copies its text as given, without the marks that steer its line
// breaks, so that a report can be pasted elsewhere.
class CQtMessageBox : public QMessageBox
{
public:
    CQtMessageBox(Icon icon, const QString& strCaption, const QString& strText,
                  StandardButtons buttons, QWidget* pParent)
        : QMessageBox(icon, strCaption, AfxBreakPathsAtSeparators(strText), buttons, pParent)
        , m_strText(strText)
    {}

protected:
    void keyPressEvent(QKeyEvent* pEvent) override
    {
        if (pEvent->matches(QKeySequence::Copy))
        {
            // Returning without calling the base class keeps it from handling the same key and
            // putting the displayed text, marks included, on the clipboard.
            QApplication::clipboard()->setText(m_strText);
            return;
        }
        QMessageBox::keyPressEvent(pEvent);
    }

private:
    QString m_strText;
};

QMessageBox::Icon IconOf(UINT nType)
{
    // nType packs icon and button set into one value, so each is masked before comparing: MB_YESNO
    // | MB_ICONQUESTION gives Question here and Yes | No in ButtonsOf.
    switch (nType & MB_ICONMASK)
    {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(UINT nType)
{
    switch (nType & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

}  // namespace

QString AfxBreakPathsAtSeparators(const QString& strText)
{
    QString strShown;
    // At most one mark follows a character, so twice the length is enough for the whole result.
    strShown.reserve(strText.size() * 2);
    qsizetype nWord = 0;
    // Each pass takes one word and the white space after it. Leading white space gives an empty
    // word, which adds nothing.
    while (nWord < strText.size())
    {
        qsizetype nEnd = nWord;
        while (nEnd < strText.size() && !strText[nEnd].isSpace())
        {
            ++nEnd;
        }
        const QStringView word = QStringView(strText).mid(nWord, nEnd - nWord);
        if (!word.contains(u'/'))
        {
            strShown += word;
        }
        else
        {
            // "a/bc" becomes a, joiner, /, zero-width space, b, joiner, c.
            for (qsizetype i = 0; i < word.size(); ++i)
            {
                strShown += word[i];
                // The last character needs no mark, and one after a high surrogate would split the
                // pair.
                if (i + 1 == word.size() || word[i].isHighSurrogate())
                {
                    continue;
                }
                // A zero-width space after a separator, a word joiner elsewhere.
                strShown += word[i] == u'/' ? QChar(0x200B) : QChar(0x2060);
            }
        }
        // The white space up to the next word, as it is.
        nWord = nEnd;
        while (nWord < strText.size() && strText[nWord].isSpace())
        {
            strShown += strText[nWord++];
        }
    }
    return strShown;
}

int AfxRunQtMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                       UINT nType, const std::string& strAction)
{
    const QMessageBox::StandardButtons buttons =
        strAction.empty() ? ButtonsOf(nType) : QMessageBox::StandardButtons(QMessageBox::Ok);
    CQtMessageBox box(IconOf(nType), AfxBytesToQString(strCaption), AfxBytesToQString(strText),
                      buttons, AfxQtWidgetOf(hOwner));
    // Set explicitly because Qt's default guesses the format and could render a text that looks
    // like markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* pAction = nullptr;
    if (!strAction.empty())
    {
        pAction = box.addButton(AfxBytesToQString(strAction), QMessageBox::ActionRole);
    }
    // Also true with an action button, which is not in buttons: Escape and the default then mean
    // OK, not the action.
    if (buttons == QMessageBox::Ok)
    {
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    // Some platform themes give a dialog's standard buttons icons; the program's own buttons
    // have none.
    for (QAbstractButton* pButton : box.buttons())
    {
        pButton->setIcon(QIcon());
    }
    const int nResult = box.exec();
    // exec() gives no standard button value for an added button, so the action is recognised by
    // its pointer before the switch.
    if (pAction != nullptr && box.clickedButton() == pAction)
    {
        return IDRETRY;
    }
    switch (nResult)
    {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}
