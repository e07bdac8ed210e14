// Popup menus on the Qt window system (the system menu).
#include "framework/qt/qt_window_system.h"

#include "framework/qt/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

// Runs the menu modally and returns the identifier stored in the chosen action, or 0 when the menu
// is dismissed without a choice.
UINT CQtWindowSystem::TrackPopupMenu(HWND hOwner, const std::vector<MenuItem>& vecItems, POINT pt,
                                     const std::function<void()>& onOpen)
{
    QMenu menu(WidgetOf(hOwner));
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
        // The zero timer fires from the event loop that exec runs, so onOpen finds the menu open.
        // A menu still visible afterwards is closed, and exec then yields no action.
        QTimer::singleShot(0, &menu, [&menu, &onOpen]() {
            onOpen();
            if (menu.isVisible())
                menu.close();
        });
    }
    QAction* pChosen = menu.exec(QPoint(pt.x, pt.y));
    return pChosen ? pChosen->data().toUInt() : 0;
}
