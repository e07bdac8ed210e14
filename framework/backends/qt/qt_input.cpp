// Input on the Qt window system: keys and mouse buttons of the framework's windows go through
// its event filter to the dialog manager, a disabled window takes none, and tests send keys and
// typed characters as the user would.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/backends/qt/qt_widgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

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
            return static_cast<UINT>(nKey);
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
        mods |= Qt::ShiftModifier;
    if (nModifiers & AFX_KEY_CONTROL)
        mods |= Qt::ControlModifier;
    if (nModifiers & AFX_KEY_ALT)
        mods |= Qt::AltModifier;
    return mods;
}

UINT ModifiersOf(const QKeyEvent& event)
{
    UINT n = 0;
    if (event.modifiers() & Qt::ShiftModifier || event.key() == Qt::Key_Backtab)
        n |= AFX_KEY_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        n |= AFX_KEY_CONTROL;
    if (event.modifiers() & Qt::AltModifier)
        n |= AFX_KEY_ALT;
    return n;
}

}  // namespace

POINT CQtWindowSystem::GetCursorPos() const
{
    QPoint pt = QCursor::pos();
    return POINT{pt.x(), pt.y()};
}

void CQtWindowSystem::SendKey(HWND hWnd, UINT nVirtKey, UINT nModifiers)
{
    QWidget* pTarget = hWnd ? WidgetOf(hWnd) : QApplication::activePopupWidget();
    if (pTarget == nullptr)
        return;
    QString strText;
    int nKey = QtKeyOf(nVirtKey, strText, (nModifiers & AFX_KEY_SHIFT) != 0);
    if (nKey == 0)
        return;
    // As the X server gives it: Alt keeps the key's text, Ctrl turns it into a control code.
    if (nModifiers & AFX_KEY_CONTROL)
        strText.clear();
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
        return;
    int nKey = Qt::Key_unknown;
    if ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z'))
        nKey = ch;
    else if (ch >= u'a' && ch <= u'z')
        nKey = ch - u'a' + u'A';
    else if (ch == u' ')
        nKey = Qt::Key_Space;
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(pTarget, &press);
}

bool CQtWindowSystem::IsInputBlocked(QWidget* pWidget) const
{
    if (pWidget == nullptr)
        return false;
    auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget->window());
    return pDialog != nullptr && !pDialog->m_bEnabled;
}

bool CQtWindowSystem::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
        // A disabled window (the owner of an open modal window) takes no input.
        if (pWatched->isWidgetType() && IsInputBlocked(static_cast<QWidget*>(pWatched)))
            return true;
        break;
    case QEvent::ContextMenu:
    {
        if (!pWatched->isWidgetType())
            break;
        auto* pWidget = static_cast<QWidget*>(pWatched);
        if (IsInputBlocked(pWidget))
            return true;
        // The Menu key also comes as a context-menu event of its own; in a dialog the key is
        // the dialog manager's (the system menu), so no control opens a menu of its own for it.
        if (static_cast<QContextMenuEvent*>(pEvent)->reason() != QContextMenuEvent::Mouse &&
            qobject_cast<CQtDialogWidget*>(pWidget->window()) != nullptr)
            return true;
        break;
    }
    case QEvent::FocusIn:
    {
        // A control that the user gives the focus (a click on it, say): the default-button look
        // follows. Only a control's own widget counts, not the parts of one.
        const QVariant handle = pWatched->property(AFX_QT_HANDLE_PROPERTY);
        if (!handle.isValid())
            break;
        const HWND hFocus = reinterpret_cast<HWND>(handle.value<quintptr>());
        AfxGuardUserAction([hFocus]() { AfxNotifyFocusChanged(hFocus); });
        break;
    }
    case QEvent::KeyPress:
    {
        if (!pWatched->isWidgetType())
            break;
        auto* pWidget = static_cast<QWidget*>(pWatched);
        if (IsInputBlocked(pWidget))
            return true;
        auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget->window());
        if (pDialog == nullptr)
            break;
        // A key that the focused control did not take goes on to the dialog widget; the dialog
        // manager has already had it from the control, with the control as its focus.
        if (pWidget == pDialog && pDialog->focusWidget() != nullptr &&
            pDialog->focusWidget() != pDialog)
            break;
        HWND hDlg = HandleOf(pDialog);
        HWND hFocus = HandleOf(pWidget);
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (qobject_cast<QLineEdit*>(pWidget) != nullptr && !pKey->text().isEmpty() &&
            !(pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        {
            for (QChar ch : pKey->text())
            {
                if (!AfxFilterEditChar(hFocus, ch.unicode()))
                    return true;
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
                return true;
        }
        // A key pressed with Alt is a mnemonic key, the dialog manager's or nobody's: it never
        // types into an edit box. Ctrl+Alt is left alone, since some keyboards type with it.
        if (qobject_cast<QLineEdit*>(pWidget) != nullptr && !pKey->text().isEmpty() &&
            (pKey->modifiers() & Qt::AltModifier) && !(pKey->modifiers() & Qt::ControlModifier))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
