/*
 * Turns what the user does on a dialog's frame, its free area and the up-down arrows into window
 * messages and notifications, addressed by the HWND each widget was built with. The dialog widget
 * carries out neither the close nor the context menu itself, and it leaves its painting to the
 * window system. Each call made for a user action runs inside AfxGuardUserAction.
 */
#include "framework/qt/qt_widgets.h"

#include "framework/qt/qt_window_system.h"
#include "framework/window_system.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QToolButton>
#include <QVBoxLayout>

CQtDialogWidget::CQtDialogWidget(HWND hWnd, QWidget* pOwner, DWORD dwStyle, CQtWindowSystem& system)
    : QWidget(pOwner, Qt::Dialog)
    , m_hWnd(hWnd)
    , m_system(system)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (dwStyle & WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (dwStyle & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dwStyle & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (dwStyle & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    // CustomizeWindowHint drops Qt's default title bar hints, so only those asked for by the style
    // remain: WS_CAPTION with WS_SYSMENU gives a title and a close button, but no minimize button.
    setWindowFlags(flags);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CQtDialogWidget::closeEvent(QCloseEvent* pEvent)
{
    // The close box: the window system's Close command; the framework decides what happens.
    pEvent->ignore();
    if (!m_bEnabled)
        return;
    QPoint pt = QCursor::pos();
    HWND hWnd = m_hWnd;
    AfxGuardUserAction([hWnd, pt]() {
        AfxCallWindowProc(hWnd, WM_SYSCOMMAND, SC_CLOSE,
                          MAKELPARAM(static_cast<WORD>(pt.x()), static_cast<WORD>(pt.y())));
    });
}

void CQtDialogWidget::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (pEvent->reason() != QContextMenuEvent::Mouse || !m_bEnabled)
    {
        pEvent->ignore();
        return;
    }
    // Only the free area of the dialog: group boxes and static texts let the click through.
    QWidget* pChild = childAt(pEvent->pos());
    // A click on any other child, such as an edit or a button, is ignored here, so no
    // WM_CONTEXTMENU is sent for it.
    if (pChild != nullptr && !qobject_cast<QGroupBox*>(pChild) && !qobject_cast<QLabel*>(pChild))
    {
        pEvent->ignore();
        return;
    }
    QPoint pt = pEvent->globalPos();
    HWND hWnd = m_hWnd;
    AfxGuardUserAction([hWnd, pt]() {
        AfxCallWindowProc(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                          MAKELPARAM(static_cast<WORD>(pt.x()), static_cast<WORD>(pt.y())));
    });
    pEvent->accept();
}

void CQtDialogWidget::paintEvent(QPaintEvent* pEvent)
{
    QWidget::paintEvent(pEvent);
    // This must stay inside paintEvent, because PaintDialog opens a QPainter on the widget, which
    // Qt allows only during its paint event.
    m_system.PaintDialog(m_hWnd, this);
}

// Two arrow buttons share the height equally and repeat while held. Neither they nor the widget
// take focus, so a click leaves the focus where it was. Up reports a step of 1, down a step of -1.
CQtUpDownWidget::CQtUpDownWidget(HWND hWnd, QWidget* pParent)
    : QWidget(pParent)
    , m_hWnd(hWnd)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pUp = new QToolButton(this);
    auto* pDown = new QToolButton(this);
    pUp->setArrowType(Qt::UpArrow);
    pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* pButton : {pUp, pDown})
    {
        pButton->setAutoRepeat(true);
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        pLayout->addWidget(pButton);
    }
    setFocusPolicy(Qt::NoFocus);
    connect(pUp, &QToolButton::clicked, this,
            [this]() { AfxGuardUserAction([this]() { AfxNotifyUpDownStep(m_hWnd, 1); }); });
    connect(pDown, &QToolButton::clicked, this,
            [this]() { AfxGuardUserAction([this]() { AfxNotifyUpDownStep(m_hWnd, -1); }); });
}
