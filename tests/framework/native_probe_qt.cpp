// The tests' view of the Qt window system's widgets.
#include "native_probe.h"

#include "framework/dialogs/dialog_layout.h"

#include "framework/backends/qt/qt_text.h"
#include "framework/backends/qt/qt_widgets.h"
#include "framework/backends/qt/qt_window_system.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <clocale>
#include <cstdlib>

// Must run before the QApplication is constructed, because Qt reads QT_QPA_PLATFORM only then. The
// last argument of setenv replaces a value already in the environment.
void PrepareTestWindowSystem()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
}

const char16_t* const kNativeGothicFamily = AFX_QT_GOTHIC_FAMILY;
const char16_t* const kNativePGothicFamily = AFX_QT_PGOTHIC_FAMILY;

// The first matching cast wins, and qobject_cast also accepts subclasses. A new widget class
// derived from one already listed therefore has to be tested before its base, or it reports the
// base's kind. A widget that matches nothing gives Other, while None is kept for a handle without
// a widget.
NativeKind NativeKindOf(HWND hWnd)
{
    QWidget* pWidget = AfxQtWidgetOf(hWnd);
    if (pWidget == nullptr)
    {
        return NativeKind::None;
    }
    if (qobject_cast<CQtDialogWidget*>(pWidget))
    {
        return NativeKind::Dialog;
    }
    if (qobject_cast<QLineEdit*>(pWidget))
    {
        return NativeKind::Edit;
    }
    if (qobject_cast<QPushButton*>(pWidget))
    {
        return NativeKind::PushButton;
    }
    if (qobject_cast<CQtRadioButton*>(pWidget))
    {
        return NativeKind::RadioButton;
    }
    if (qobject_cast<CQtCheckBox*>(pWidget))
    {
        return NativeKind::CheckBox;
    }
    if (qobject_cast<QGroupBox*>(pWidget))
    {
        return NativeKind::GroupBox;
    }
    if (qobject_cast<QLabel*>(pWidget))
    {
        return NativeKind::Static;
    }
    if (qobject_cast<CQtUpDownWidget*>(pWidget))
    {
        return NativeKind::UpDown;
    }
    if (qobject_cast<QProgressBar*>(pWidget))
    {
        return NativeKind::ProgressBar;
    }
    return NativeKind::Other;
}

std::u16string NativeFontFamily(HWND hWnd)
{
    QWidget* pWidget = AfxQtWidgetOf(hWnd);
    return pWidget ? AfxFromQString(pWidget->font().family()) : std::u16string();
}

// qobject_cast passes null through, so a handle without a widget and a widget of another class
// both give false. A false here does not prove that the handle is a writable edit box.
bool NativeIsReadOnly(HWND hWnd)
{
    auto* pEdit = qobject_cast<QLineEdit*>(AfxQtWidgetOf(hWnd));
    return pEdit != nullptr && pEdit->isReadOnly();
}

bool NativeHasFrame(HWND hWnd)
{
    auto* pEdit = qobject_cast<QLineEdit*>(AfxQtWidgetOf(hWnd));
    return pEdit != nullptr && pEdit->hasFrame();
}

bool NativeIsDefaultButton(HWND hWnd)
{
    auto* pButton = qobject_cast<QPushButton*>(AfxQtWidgetOf(hWnd));
    return pButton != nullptr && pButton->isDefault();
}

std::u16string NativeShownText(HWND hWnd)
{
    auto* pLabel = qobject_cast<QLabel*>(AfxQtWidgetOf(hWnd));
    return pLabel ? AfxFromQString(pLabel->text()) : std::u16string();
}

// A label that shows text has a null pixmap and so gives 0 x 0, the same as a handle that is no
// label.
PixelPoint NativeIconSize(HWND hWnd)
{
    auto* pLabel = qobject_cast<QLabel*>(AfxQtWidgetOf(hWnd));
    if (pLabel == nullptr || pLabel->pixmap().isNull())
    {
        return PixelPoint{0, 0};
    }
    return PixelPoint{pLabel->pixmap().width(), pLabel->pixmap().height()};
}

bool NativeHasWindowIcon(HWND hWnd)
{
    QWidget* pWidget = AfxQtWidgetOf(hWnd);
    return pWidget != nullptr && !pWidget->windowIcon().isNull();
}

std::u16string NativeSelectedText(HWND hWnd)
{
    auto* pEdit = qobject_cast<QLineEdit*>(AfxQtWidgetOf(hWnd));
    return pEdit ? AfxFromQString(pEdit->selectedText()) : std::u16string();
}

std::u16string NativeText(HWND hWnd)
{
    QWidget* pWidget = AfxQtWidgetOf(hWnd);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
    {
        return AfxFromQString(pEdit->text());
    }
    // QAbstractButton is the common base of push buttons, radio buttons and check boxes, so one
    // cast serves them all. The text keeps its '&' marks.
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
    {
        return AfxFromQString(pButton->text());
    }
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
    {
        return AfxFromQString(pLabel->text());
    }
    return pWidget ? AfxFromQString(pWidget->windowTitle()) : std::u16string();
}

// Qt sets this attribute on a window when the focus moves by keyboard, and it is what styles
// consult before drawing the focus frame.
bool NativeShowsFocusCues(HWND hDlg)
{
    QWidget* pWidget = AfxQtWidgetOf(hDlg);
    return pWidget != nullptr && pWidget->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool NativeKeepsFocusCueState() { return true; }

NativeProgress NativeProgressOf(HWND hWnd)
{
    auto* pBar = qobject_cast<QProgressBar*>(AfxQtWidgetOf(hWnd));
    if (pBar == nullptr)
    {
        return {};
    }
    return NativeProgress{pBar->minimum(), pBar->maximum(), pBar->value()};
}

void NativeGiveFocus(HWND hWnd)
{
    if (QWidget* pWidget = AfxQtWidgetOf(hWnd))
    {
        // Events still pending are delivered first, so that they cannot move the focus again after
        // setFocus. The second round delivers what the change itself has queued.
        QApplication::processEvents();
        // The reason matters: given focus by Tab, a QLineEdit selects all its text, but not when
        // focused by the mouse.
        pWidget->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
}

bool NativeKeyboardContextMenuOpensOwnMenu(HWND hControl)
{
    QWidget* pControl = AfxQtWidgetOf(hControl);
    if (pControl == nullptr)
    {
        return false;
    }
    // A control's own menu would wait for a choice: one left open is closed.
    bool bOwnMenu = false;
    // Queued before the event is sent, because a menu run with exec() blocks sendEvent in its own
    // event loop, and only a timer firing in that loop can close it.
    QTimer::singleShot(0, [&bOwnMenu]() {
        if (QWidget* pPopup = QApplication::activePopupWidget())
        {
            bOwnMenu = true;
            pPopup->close();
        }
    });
    const QPoint pt = pControl->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, pt, pControl->mapToGlobal(pt));
    QApplication::sendEvent(pControl, &event);
    // When no menu blocked, the timer fires here at the latest, while bOwnMenu, which it refers
    // to, still exists.
    QApplication::processEvents();
    return bOwnMenu;
}

void NativeClick(HWND hButton)
{
    if (auto* pButton = qobject_cast<QAbstractButton*>(AfxQtWidgetOf(hButton)))
    {
        // click() does nothing on a disabled button, as with a real mouse click.
        pButton->click();
    }
}

void NativeClickUpDownArrow(HWND hUpDown, bool bUp)
{
    QWidget* pWidget = AfxQtWidgetOf(hUpDown);
    if (pWidget == nullptr)
    {
        return;
    }
    const auto buttons = pWidget->findChildren<QToolButton*>();
    // findChildren lists children in the order they were added, and the up arrow is taken to be
    // the first. With any count other than two nothing is clicked.
    if (buttons.size() == 2)
    {
        buttons[bUp ? 0 : 1]->click();
    }
}

void NativeClickCloseBox(HWND hDlg)
{
    if (QWidget* pWidget = AfxQtWidgetOf(hDlg))
    {
        // Sends the widget a close event, which it may refuse, so the dialog can still be open
        // afterwards.
        pWidget->close();
    }
}

void NativeRightClick(HWND hDlg, PixelPoint ptClient)
{
    QWidget* pWidget = AfxQtWidgetOf(hDlg);
    if (pWidget == nullptr)
    {
        return;
    }
    // To the widget under the pointer, as Qt delivers it; one that does not take it passes it
    // on to its parent.
    const QPoint pt(ptClient.x, ptClient.y);
    // childAt gives null where no visible child covers the point; the dialog itself then gets the
    // event.
    QWidget* pTarget = pWidget->childAt(pt);
    if (pTarget == nullptr)
    {
        pTarget = pWidget;
    }
    const QPoint ptGlobal = pWidget->mapToGlobal(pt);
    // The event needs the position in the target's own coordinates: for a child at (40, 20), a
    // click at (50, 25) in the dialog becomes (10, 5).
    QContextMenuEvent event(QContextMenuEvent::Mouse, pTarget->mapFromGlobal(ptGlobal), ptGlobal);
    QApplication::sendEvent(pTarget, &event);
}

bool NativeReadOwnMenu(const std::function<void()>& open, std::vector<OwnMenuItem>& rvecItems,
                       char chChoose)
{
    rvecItems.clear();
    bool bOpened = false;
    // Runs inside the menu's event loop while open() is blocked there. The captures by reference
    // hold because the timer has fired by the time processEvents below returns.
    QTimer::singleShot(0, [&]() {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr)
        {
            return;
        }
        bOpened = true;
        QAction* pChosen = nullptr;
        for (QAction* pAction : pMenu->actions())
        {
            OwnMenuItem item;
            item.bSeparator = pAction->isSeparator();
            item.bEnabled = pAction->isEnabled();
            if (!item.bSeparator)
            {
                // The copy is made within one expression, while the temporary QString behind
                // utf16() is still alive.
                item.strText =
                    std::u16string(reinterpret_cast<const char16_t*>(pAction->text().utf16()),
                                   static_cast<size_t>(pAction->text().size()));
            }
            // AfxFindMnemonic gives 0 for a text without a mnemonic, so without the test of
            // chChoose against 0 every such item would match. The loop runs on after a match to
            // read all the items, and a later item with the same mnemonic replaces the earlier
            // one.
            if (chChoose != 0 && !item.bSeparator &&
                AfxFindMnemonic(item.strText) == static_cast<char16_t>(chChoose))
            {
                pChosen = pAction;
            }
            rvecItems.push_back(item);
        }
        if (pChosen == nullptr)
        {
            pMenu->close();
            return;
        }
        // As the user chooses it: the mnemonic's key in the open menu.
        QKeyEvent press(QEvent::KeyPress, chChoose, Qt::NoModifier,
                        QString(QChar(chChoose - 'A' + 'a')));
        // Qt's key codes for letters equal the upper-case characters, so chChoose serves as the
        // key itself, and the text is its lower-case form: 'C' is 67, and 67 - 65 + 97 = 99, 'c'.
        // Anything but an upper-case letter would break this sum.
        QApplication::sendEvent(pMenu, &press);
        // A menu that did not take the key, for instance because the item is disabled, is still
        // open and would keep open() from returning.
        if (QApplication::activePopupWidget() == pMenu)
        {
            pMenu->close();
        }
    });
    open();
    // If open() showed no menu, the timer is still pending; it runs here, finds no popup and
    // leaves bOpened false and the list empty.
    QApplication::processEvents();
    return bOpened;
}

bool RunsUnderWine() { return false; }
