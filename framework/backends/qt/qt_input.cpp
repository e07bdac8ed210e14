// Input on the Qt window system: keys and mouse buttons of the framework's windows go through
// its event filter to the dialog manager, a disabled window takes none, a right click in an edit
// box opens its own menu, the system menu's Move moves a window by the keyboard, and tests send
// keys and typed characters as the user would.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/backends/qt/qt_widgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWindow>

namespace {

// Qt's key to a virtual key; 0 for one the dialog manager has no use for.
UINT VirtualKeyOf(int nKey)
{
    switch (nKey)
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_F1:
        return VK_F1;
    case Qt::Key_F4:
        return VK_F4;
    case Qt::Key_F10:
        return VK_F10;
    case Qt::Key_Menu:
        return VK_APPS;
    default:
        if ((nKey >= Qt::Key_A && nKey <= Qt::Key_Z) || (nKey >= Qt::Key_0 && nKey <= Qt::Key_9))
        {
            return static_cast<UINT>(nKey);
        }
        return 0;
    }
}

// A virtual key to Qt's key and the text that the key types.
int QtKeyOf(UINT nVirtKey, QString& rstrText, bool bShift)
{
    switch (nVirtKey)
    {
    case VK_RETURN:
        rstrText = QStringLiteral("\r");
        return Qt::Key_Return;
    case VK_ESCAPE:
        rstrText = QString(QChar(0x1B));
        return Qt::Key_Escape;
    case VK_TAB:
        rstrText = QStringLiteral("\t");
        return bShift ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_SPACE:
        rstrText = QStringLiteral(" ");
        return Qt::Key_Space;
    case VK_BACK:
        rstrText = QString(QChar(0x08));
        return Qt::Key_Backspace;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_F1:
        return Qt::Key_F1;
    case VK_F4:
        return Qt::Key_F4;
    case VK_F10:
        return Qt::Key_F10;
    case VK_APPS:
        return Qt::Key_Menu;
    default:
        if (nVirtKey >= 'A' && nVirtKey <= 'Z')
        {
            rstrText = QString(QChar(bShift ? nVirtKey : nVirtKey - 'A' + 'a'));
            return static_cast<int>(nVirtKey);
        }
        if (nVirtKey >= '0' && nVirtKey <= '9')
        {
            rstrText = QString(QChar(nVirtKey));
            return static_cast<int>(nVirtKey);
        }
        return 0;
    }
}

Qt::KeyboardModifiers QtModifiersOf(UINT nModifiers)
{
    Qt::KeyboardModifiers mods;
    if (nModifiers & AFX_KEY_SHIFT)
    {
        mods |= Qt::ShiftModifier;
    }
    if (nModifiers & AFX_KEY_CONTROL)
    {
        mods |= Qt::ControlModifier;
    }
    if (nModifiers & AFX_KEY_ALT)
    {
        mods |= Qt::AltModifier;
    }
    return mods;
}

UINT ModifiersOf(const QKeyEvent& event)
{
    UINT n = 0;
    if (event.modifiers() & Qt::ShiftModifier || event.key() == Qt::Key_Backtab)
    {
        n |= AFX_KEY_SHIFT;
    }
    if (event.modifiers() & Qt::ControlModifier)
    {
        n |= AFX_KEY_CONTROL;
    }
    if (event.modifiers() & Qt::AltModifier)
    {
        n |= AFX_KEY_ALT;
    }
    return n;
}

// The step of a keyboard move, in pixels: as the system's own move, and with Ctrl a fine one.
constexpr int kMoveStep = 8;
constexpr int kFineMoveStep = 1;

}  // namespace

void CQtWindowSystem::BeginMove(HWND hWnd)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr || !pWidget->isWindow() || m_hMoving != nullptr)
    {
        return;
    }
    // A Wayland compositor places the windows itself, and only it can move one.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    {
        if (pWidget->windowHandle() != nullptr)
        {
            pWidget->windowHandle()->startSystemMove();
        }
        return;
    }
    // Elsewhere the move is the framework's own, as the system's Move chosen from the window
    // menu is on Windows: it takes the keys and the mouse until it ends, and the pointer shows
    // the move.
    m_hMoving = hWnd;
    m_ptMoveFrom = m_ptMoveTo = pWidget->pos();
    m_ptMovePointer = QCursor::pos();
    m_bEatMouseRelease = false;
    pWidget->grabKeyboard();
    pWidget->grabMouse(QCursor(Qt::SizeAllCursor));
}

void CQtWindowSystem::EndKeyboardMove(bool bRestore)
{
    QWidget* pWidget = WidgetOf(m_hMoving);
    m_hMoving = nullptr;
    if (pWidget == nullptr)
    {
        return;
    }
    pWidget->releaseMouse();
    pWidget->releaseKeyboard();
    if (bRestore)
    {
        pWidget->move(m_ptMoveFrom);
    }
}

bool CQtWindowSystem::FilterKeyboardMove(QEvent* pEvent)
{
    if (m_hMoving == nullptr)
    {
        if (pEvent->type() == QEvent::MouseButtonRelease && m_bEatMouseRelease)
        {
            m_bEatMouseRelease = false;
            return true;
        }
        return false;
    }
    QWidget* pWidget = WidgetOf(m_hMoving);
    if (pWidget == nullptr || !pWidget->isVisible())
    {
        EndKeyboardMove(false);
        return false;
    }
    switch (pEvent->type())
    {
    case QEvent::KeyPress:
    {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const int nStep = (pKey->modifiers() & Qt::ControlModifier) ? kFineMoveStep : kMoveStep;
        QPoint ptBy;
        switch (pKey->key())
        {
        case Qt::Key_Left:
            ptBy = QPoint(-nStep, 0);
            break;
        case Qt::Key_Right:
            ptBy = QPoint(nStep, 0);
            break;
        case Qt::Key_Up:
            ptBy = QPoint(0, -nStep);
            break;
        case Qt::Key_Down:
            ptBy = QPoint(0, nStep);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EndKeyboardMove(false);
            return true;
        case Qt::Key_Escape:
            EndKeyboardMove(true);
            return true;
        default:
            // Any other key is the move's too, and does nothing.
            return true;
        }
        m_ptMoveTo += ptBy;
        pWidget->move(m_ptMoveTo);
        return true;
    }
    case QEvent::ShortcutOverride:
        // Taken as a key, so that no shortcut is looked for: the key press follows.
        pEvent->accept();
        return true;
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseMove:
    {
        // The window follows the pointer.
        const QPoint pt = static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint();
        if (pt != m_ptMovePointer)
        {
            m_ptMoveTo += pt - m_ptMovePointer;
            m_ptMovePointer = pt;
            pWidget->move(m_ptMoveTo);
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        // A click ends the move where it is; the click goes to nothing.
        EndKeyboardMove(false);
        m_bEatMouseRelease = true;
        return true;
    case QEvent::MouseButtonRelease:
        return true;
    case QEvent::WindowDeactivate:
        // Another window took the input (the window manager's doing): the move ends there.
        if (pWidget->isActiveWindow())
        {
            return false;
        }
        EndKeyboardMove(false);
        return false;
    default:
        return false;
    }
}

POINT CQtWindowSystem::GetCursorPos() const
{
    QPoint pt = QCursor::pos();
    return POINT{pt.x(), pt.y()};
}

void CQtWindowSystem::SendKey(HWND hWnd, UINT nVirtKey, UINT nModifiers)
{
    QWidget* pTarget = hWnd ? WidgetOf(hWnd) : QApplication::activePopupWidget();
    if (pTarget == nullptr)
    {
        return;
    }
    QString strText;
    int nKey = QtKeyOf(nVirtKey, strText, (nModifiers & AFX_KEY_SHIFT) != 0);
    if (nKey == 0)
    {
        return;
    }
    // As the X server gives it: Alt keeps the key's text, Ctrl turns it into a control code.
    if (nModifiers & AFX_KEY_CONTROL)
    {
        strText.clear();
    }
    QPointer<QWidget> pGuard = pTarget;
    QKeyEvent press(QEvent::KeyPress, nKey, QtModifiersOf(nModifiers), strText);
    QApplication::sendEvent(pTarget, &press);
    if (pGuard)
    {
        QKeyEvent release(QEvent::KeyRelease, nKey, QtModifiersOf(nModifiers), strText);
        QApplication::sendEvent(pGuard, &release);
    }
}

void CQtWindowSystem::SendChar(HWND hWnd, char16_t ch)
{
    QWidget* pTarget = WidgetOf(hWnd);
    if (pTarget == nullptr)
    {
        return;
    }
    int nKey = Qt::Key_unknown;
    if ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z'))
    {
        nKey = ch;
    }
    else if (ch >= u'a' && ch <= u'z')
    {
        nKey = ch - u'a' + u'A';
    }
    else if (ch == u' ')
    {
        nKey = Qt::Key_Space;
    }
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(pTarget, &press);
}

bool CQtWindowSystem::IsInputBlocked(QWidget* pWidget) const
{
    if (pWidget == nullptr)
    {
        return false;
    }
    auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget->window());
    return pDialog != nullptr && !pDialog->m_bEnabled;
}

bool CQtWindowSystem::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if ((m_hMoving != nullptr || m_bEatMouseRelease) && FilterKeyboardMove(pEvent))
    {
        return true;
    }
    switch (pEvent->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
        // A disabled window (the owner of an open modal window) takes no input.
        if (pWatched->isWidgetType() && IsInputBlocked(static_cast<QWidget*>(pWatched)))
        {
            return true;
        }
        break;
    case QEvent::ContextMenu:
    {
        if (!pWatched->isWidgetType())
        {
            break;
        }
        auto* pWidget = static_cast<QWidget*>(pWatched);
        if (IsInputBlocked(pWidget))
        {
            return true;
        }
        if (qobject_cast<CQtDialogWidget*>(pWidget->window()) == nullptr)
        {
            break;
        }
        // The Menu key also comes as a context-menu event of its own; in a dialog the key is
        // the dialog manager's (an edit box's menu there, the system menu elsewhere), so no
        // control opens a menu of its own for that event.
        const auto* pContext = static_cast<QContextMenuEvent*>(pEvent);
        if (pContext->reason() != QContextMenuEvent::Mouse)
        {
            return true;
        }
        // A right click in an edit box: its own menu, the one the keys open there too.
        if (qobject_cast<QLineEdit*>(pWidget) != nullptr)
        {
            const HWND hEdit = HandleOf(pWidget);
            const QPoint pt = pContext->globalPos();
            AfxGuardUserAction([this, hEdit, pt]() {
                const PixelPoint ptAt{pt.x(), pt.y()};
                TrackEditMenu(hEdit, &ptAt);
            });
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    {
        // A control that the user gives the focus (a click on it, say): the default-button look
        // follows. Only a control's own widget counts, not the parts of one.
        const QVariant handle = pWatched->property(AFX_QT_HANDLE_PROPERTY);
        if (!handle.isValid())
        {
            break;
        }
        const HWND hFocus = reinterpret_cast<HWND>(handle.value<quintptr>());
        AfxGuardUserAction([hFocus]() { AfxNotifyFocusChanged(hFocus); });
        break;
    }
    case QEvent::KeyPress:
    {
        if (!pWatched->isWidgetType())
        {
            break;
        }
        auto* pWidget = static_cast<QWidget*>(pWatched);
        if (IsInputBlocked(pWidget))
        {
            return true;
        }
        auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget->window());
        if (pDialog == nullptr)
        {
            break;
        }
        // A key that the focused control did not take goes on to the dialog widget; the dialog
        // manager has already had it from the control, with the control as its focus.
        if (pWidget == pDialog && pDialog->focusWidget() != nullptr &&
            pDialog->focusWidget() != pDialog)
        {
            break;
        }
        HWND hDlg = HandleOf(pDialog);
        HWND hFocus = HandleOf(pWidget);
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (qobject_cast<QLineEdit*>(pWidget) != nullptr && !pKey->text().isEmpty() &&
            !(pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        {
            for (QChar ch : pKey->text())
            {
                if (!AfxFilterEditChar(hFocus, ch.unicode()))
                {
                    return true;
                }
            }
        }
        UINT nVirtKey = VirtualKeyOf(pKey->key());
        if (nVirtKey != 0)
        {
            bool bUsed = true;
            UINT nModifiers = ModifiersOf(*pKey);
            AfxGuardUserAction(
                [&]() { bUsed = AfxHandleDialogKey(hDlg, hFocus, nVirtKey, nModifiers); });
            if (bUsed)
            {
                return true;
            }
        }
        // A key pressed with Alt is a mnemonic key, the dialog manager's or nobody's: it never
        // types into an edit box. Ctrl+Alt is left alone, since some keyboards type with it.
        if (qobject_cast<QLineEdit*>(pWidget) != nullptr && !pKey->text().isEmpty() &&
            (pKey->modifiers() & Qt::AltModifier) && !(pKey->modifiers() & Qt::ControlModifier))
        {
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
