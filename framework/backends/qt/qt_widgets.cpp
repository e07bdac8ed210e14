/*
 * Implements the dialog, button, group box and up-down widgets that stand for framework windows.
 * User actions go out through AfxGuardUserAction, as window messages from the dialog or as step
 * notifications from the up-down arrows, and the framework decides what follows. Dialog painting
 * goes to the window system's PaintDialog, while the button and group box draw their own look from
 * the palette. The dialog and the up-down widget hold their window handle, which identifies them
 * in those calls.
 */
#include "framework/backends/qt/qt_widgets.h"

#include "framework/backends/qt/qt_window_system.h"
#include "framework/core/window_system.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CQtDialogWidget::CQtDialogWidget(HWND hWnd, QWidget* pOwner, DWORD dwStyle, CQtWindowSystem& system)
    : QWidget(pOwner, Qt::Dialog)
    , m_hWnd(hWnd)
    , m_system(system)
{
    // CustomizeWindowHint turns off Qt's default title bar parts, so only those added below from
    // dwStyle are asked for.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (dwStyle & WS_CAPTION)
    {
        flags |= Qt::WindowTitleHint;
    }
    if (dwStyle & WS_SYSMENU)
    {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (dwStyle & WS_MINIMIZEBOX)
    {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (dwStyle & WS_MAXIMIZEBOX)
    {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
    // Closing must not free the widget; CQtWindowSystem::DestroyWindow does that.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CQtDialogWidget::closeEvent(QCloseEvent* pEvent)
{
    // The close box: the window system's Close command; the framework decides what happens.
    pEvent->ignore();
    // Qt still sees a disabled dialog as enabled, so m_bEnabled has to be tested here.
    if (!m_bEnabled)
    {
        return;
    }
    QPoint pt = QCursor::pos();
    HWND hWnd = m_hWnd;
    AfxGuardUserAction([hWnd, pt]() {
        // The cursor position is packed with x in the low word and y in the high word. The WORD
        // casts keep the low 16 bits of a negative coordinate: -8 becomes 0xFFF8.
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
    // No child means bare dialog area. CQtGroupBox passes the cast too, as it derives from
    // QGroupBox.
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
    // Must run within paintEvent, because PaintDialog opens a QPainter on this widget. Coming
    // after the base call, the handler's drawing lies on top.
    m_system.PaintDialog(m_hWnd, this);
}

void CQtPushButton::paintEvent(QPaintEvent* pEvent)
{
    QPushButton::paintEvent(pEvent);
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
    {
        return;
    }
    QPainter painter(this);
    QPen pen(palette().color(QPalette::ButtonText));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // drawRect covers one pixel more than the rectangle's width and height, hence -4 against 3: on
    // a button 80 wide the frame runs from column 3 to 76, leaving three free on both sides.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
}

void CQtGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The frame's top at the middle of the title; a light line one pixel right of and below the
    // dark one gives the etched look.
    const int yFrame = metrics.height() / 2;
    // The 2 leaves room for drawRect's extra pixel and the shifted light line: at width 100 the
    // dark frame spans columns 0 to 98 and the light one 1 to 99.
    const QRect rcFrame(0, yFrame, width() - 2, height() - yFrame - 2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rcFrame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(rcFrame.translated(1, 1));

    const QString strTitle = title();
    if (strTitle.isEmpty())
    {
        return;
    }
    // The title starts about one character in from the left edge, on the dialog's background,
    // which breaks the frame's top line around it.
    const int xTitle = metrics.averageCharWidth() + 2;
    // The 4 is a margin of two pixels on both sides of the text. With an average character width
    // of 6, xTitle is 8, and a box 100 wide limits the title area to 88, from column 6 up to 94.
    // In a very narrow box the limit turns negative, so the next line raises it to 0.
    const int cxTitle = std::min(metrics.horizontalAdvance(QString(strTitle).remove(u'&')) + 4,
                                 width() - 2 * xTitle + 4);
    const QRect rcTitle(xTitle - 2, 0, std::max(cxTitle, 0), metrics.height());
    // Has to come after the frame lines, which it covers, and before the text.
    painter.fillRect(rcTitle, palette().brush(QPalette::Window));
    style()->drawItemText(&painter, rcTitle.adjusted(2, 0, -2, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), strTitle, QPalette::WindowText);
}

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
        // While an arrow is held down, clicked is emitted again and again, and each time sends one
        // more step.
        pButton->setAutoRepeat(true);
        // A click on an arrow leaves the keyboard focus where it was.
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        pLayout->addWidget(pButton);
    }
    setFocusPolicy(Qt::NoFocus);
    // Up reports +1 and down -1; the widget keeps no position of its own.
    connect(pUp, &QToolButton::clicked, this,
            [this]() { AfxGuardUserAction([this]() { AfxNotifyUpDownStep(m_hWnd, 1); }); });
    connect(pDown, &QToolButton::clicked, this,
            [this]() { AfxGuardUserAction([this]() { AfxNotifyUpDownStep(m_hWnd, -1); }); });
}
