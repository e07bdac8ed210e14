// The system menu on the Qt window system: Qt's windows have none of their own that a program
// could add to, so the framework's menu is shown as a popup menu.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/backends/qt/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

void CQtWindowSystem::SetSystemMenu(HWND hWnd, const std::vector<MenuItem>& vecItems)
{
    if (WidgetOf(hWnd) != nullptr)
        m_mapSystemMenus[hWnd] = vecItems;
}

UINT CQtWindowSystem::TrackSystemMenu(HWND hWnd, POINT pt, const std::function<void()>& onOpen)
{
    auto it = m_mapSystemMenus.find(hWnd);
    if (it == m_mapSystemMenus.end() || it->second.empty())
        return 0;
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
                menu.close();
        });
    }
    QAction* pChosen = menu.exec(QPoint(pt.x, pt.y));
    return pChosen ? pChosen->data().toUInt() : 0;
}
