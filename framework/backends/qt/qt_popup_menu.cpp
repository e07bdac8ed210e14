// Popup menus on the Qt window system. The system menu: Qt's windows have none of their own
// that a program could add to, so the framework's menu is shown as a popup menu. An edit box's
// menu: the items and states of the system's edit control, in the user's language (the
// framework's strings), rather than Qt's own, whose texts are English without Qt's translations
// and which leaves out the items that a read-only box cannot use.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/backends/qt/qt_text.h"
#include "framework/core/cstring.h"
#include "framework/core/framework_string_ids.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

void CQtWindowSystem::SetSystemMenu(HWND hWnd, const std::vector<MenuItem>& vecItems)
{
    if (WidgetOf(hWnd) != nullptr)
    {
        m_mapSystemMenus[hWnd] = vecItems;
    }
}

UINT CQtWindowSystem::TrackSystemMenu(HWND hWnd, POINT pt, const std::function<void()>& onOpen)
{
    auto it = m_mapSystemMenus.find(hWnd);
    if (it == m_mapSystemMenus.end() || it->second.empty())
    {
        return 0;
    }
    const std::vector<MenuItem> vecItems = it->second;
    QMenu menu(WidgetOf(hWnd));
    for (const MenuItem& item : vecItems)
    {
        if (item.nFlags & MF_SEPARATOR)
        {
            menu.addSeparator();
            continue;
        }
        QString strText = AfxBytesToQString(item.strText);
        QAction* pAction = menu.addAction(strText);
        pAction->setData(item.nID);
        pAction->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
    }
    if (onOpen)
    {
        QTimer::singleShot(0, &menu, [&menu, &onOpen]() {
            onOpen();
            if (menu.isVisible())
            {
                menu.close();
            }
        });
    }
    QAction* pChosen = menu.exec(QPoint(pt.x, pt.y));
    return pChosen ? pChosen->data().toUInt() : 0;
}

void CQtWindowSystem::TrackEditMenu(HWND hEdit, const PixelPoint* pptAt)
{
    QPointer<QLineEdit> pEdit = qobject_cast<QLineEdit*>(WidgetOf(hEdit));
    if (pEdit == nullptr)
    {
        return;
    }
    // As the system's edit control sets them: what the box's state does not allow is greyed.
    const bool bReadOnly = pEdit->isReadOnly();
    const bool bSelection = pEdit->hasSelectedText();
    // A password box gives nothing away.
    const bool bShown = pEdit->echoMode() == QLineEdit::Normal;
    const QClipboard* pClipboard = QGuiApplication::clipboard();
    const bool bClipboardText = pClipboard != nullptr && !pClipboard->text().isEmpty();
    const QString strText = pEdit->text();

    QMenu menu(pEdit);
    auto add = [&menu](UINT nID, const char* pszEnglish, bool bEnabled) {
        QAction* pAction = menu.addAction(AfxQtFrameworkText(nID, pszEnglish));
        pAction->setEnabled(bEnabled);
        return pAction;
    };
    QAction* pUndo = add(AFX_IDS_EDIT_UNDO, "&Undo", !bReadOnly && pEdit->isUndoAvailable());
    menu.addSeparator();
    QAction* pCut = add(AFX_IDS_EDIT_CUT, "Cu&t", !bReadOnly && bSelection && bShown);
    QAction* pCopy = add(AFX_IDS_EDIT_COPY, "&Copy", bSelection && bShown);
    QAction* pPaste = add(AFX_IDS_EDIT_PASTE, "&Paste", !bReadOnly && bClipboardText);
    QAction* pDelete = add(AFX_IDS_EDIT_DELETE, "&Delete", !bReadOnly && bSelection);
    menu.addSeparator();
    QAction* pSelectAll = add(AFX_IDS_EDIT_SELECT_ALL, "Select &All",
                              !strText.isEmpty() && pEdit->selectedText().size() != strText.size());

    const QPoint ptAt =
        pptAt != nullptr ? QPoint(pptAt->x, pptAt->y) : pEdit->mapToGlobal(pEdit->rect().center());
    QAction* pChosen = menu.exec(ptAt);
    if (pChosen == nullptr || pEdit == nullptr)
    {
        return;
    }
    if (pChosen == pUndo)
    {
        pEdit->undo();
    }
    else if (pChosen == pCut)
    {
        pEdit->cut();
    }
    else if (pChosen == pCopy)
    {
        pEdit->copy();
    }
    else if (pChosen == pPaste)
    {
        pEdit->paste();
    }
    else if (pChosen == pDelete)
    {
        pEdit->del();
    }
    else if (pChosen == pSelectAll)
    {
        pEdit->selectAll();
    }
}
