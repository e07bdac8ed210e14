// The Qt window system's windows come and go: each kind of window as its Qt widget, created
// hidden in the dialog's Z order, and its destruction.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/backends/qt/qt_text.h"
#include "framework/backends/qt/qt_widgets.h"
#include "framework/dialogs/dialog_layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>

namespace {

// A button's click goes to the framework, which checks an auto button itself.
void NotifyClicks(QAbstractButton* pButton, HWND hWnd, QObject* pContext)
{
    // The lambda holds only the handle, not the button. With pContext as receiver, the connection
    // ends when either object is destroyed.
    QObject::connect(pButton, &QAbstractButton::clicked, pContext,
                     [hWnd]() { AfxGuardUserAction([hWnd]() { AfxNotifyButtonClicked(hWnd); }); });
}

QWidget* CreatePushButton(const WindowCreateInfo& info, QWidget* pParent, QObject* pContext)
{
    auto* pButton = new CQtPushButton(AfxToQString(info.strText), pParent);
    pButton->setShortcut(QKeySequence());  // mnemonics are the dialog manager's
    // With auto-default off, the style alone decides which button is the default one.
    pButton->setAutoDefault(false);
    // The button types are numbers in a shared field, not separate bits, so the field is masked
    // and compared as a whole.
    pButton->setDefault((info.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    NotifyClicks(pButton, info.hWnd, pContext);
    return pButton;
}

QWidget* CreateRadioButton(const WindowCreateInfo& info, QWidget* pParent, QObject* pContext)
{
    auto* pButton = new CQtRadioButton(AfxToQString(info.strText), pParent);
    pButton->setShortcut(QKeySequence());
    // Qt would otherwise treat all radio buttons of one parent as a single group and uncheck the
    // others itself, though a dialog may hold several groups and the framework owns the state.
    pButton->setAutoExclusive(false);
    NotifyClicks(pButton, info.hWnd, pContext);
    return pButton;
}

QWidget* CreateCheckBox(const WindowCreateInfo& info, QWidget* pParent, QObject* pContext)
{
    auto* pButton = new CQtCheckBox(AfxToQString(info.strText), pParent);
    pButton->setShortcut(QKeySequence());
    NotifyClicks(pButton, info.hWnd, pContext);
    return pButton;
}

QWidget* CreateGroupBox(const WindowCreateInfo& info, QWidget* pParent)
{
    // Any '&' left after stripping is meant literally, and Qt needs it doubled: "A & B" is passed
    // as "A && B".
    auto* pGroup = new CQtGroupBox(
        AfxQtEscapeAmpersands(AfxToQString(AfxStripMnemonic(info.strText))), pParent);
    pGroup->setFocusPolicy(Qt::NoFocus);
    return pGroup;
}

QWidget* CreateEdit(const WindowCreateInfo& info, QWidget* pParent)
{
    auto* pEdit = new QLineEdit(AfxToQString(info.strText), pParent);
    // Any of the three border styles gives the same Qt frame.
    pEdit->setFrame((info.dwStyle & WS_BORDER) ||
                    (info.dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
    pEdit->setReadOnly(info.dwStyle & ES_READONLY);
    if (info.dwStyle & ES_PASSWORD)
    {
        pEdit->setEchoMode(QLineEdit::Password);
    }
    // ES_CENTER wins if both styles are set. AlignVCenter is repeated because setAlignment
    // replaces the vertical part as well.
    if (info.dwStyle & ES_CENTER)
    {
        pEdit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    else if (info.dwStyle & ES_RIGHT)
    {
        pEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return pEdit;
}

QWidget* CreateStaticText(const WindowCreateInfo& info, QWidget* pParent)
{
    const QString strText = AfxToQString(info.strText);
    // With SS_NOPREFIX an '&' is ordinary text and stays; otherwise the mnemonic marks are taken
    // out for display.
    QString strShown =
        (info.dwStyle & SS_NOPREFIX) ? strText : AfxToQString(AfxStripMnemonic(info.strText));
    auto* pLabel = new QLabel(pParent);
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setText(strShown);
    DWORD dwType = info.dwStyle & SS_TYPEMASK;
    Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
    if (dwType == SS_CENTER)
    {
        align = Qt::AlignTop | Qt::AlignHCenter;
    }
    else if (dwType == SS_RIGHT)
    {
        align = Qt::AlignTop | Qt::AlignRight;
    }
    pLabel->setAlignment(align);
    // Only these three types wrap. Any other type stays on its own lines, aligned left.
    pLabel->setWordWrap(dwType == SS_LEFT || dwType == SS_CENTER || dwType == SS_RIGHT);
    // The label shows the stripped text, so the full text with its marks is kept beside it as a
    // property.
    pLabel->setProperty(AFX_QT_TEXT_PROPERTY, strText);
    return pLabel;
}

// The bar alone, without a text of its own, from 0 to 100 as the window system starts it.
QWidget* CreateProgressBar(QWidget* pParent)
{
    auto* pBar = new QProgressBar(pParent);
    pBar->setTextVisible(false);
    pBar->setRange(0, 100);
    pBar->setValue(0);
    pBar->setFocusPolicy(Qt::NoFocus);
    return pBar;
}

QWidget* CreateStaticIcon(const QPixmap& pixmap, QWidget* pParent)
{
    auto* pLabel = new QLabel(pParent);
    // Without a pixmap the label stays empty but still exists as a window.
    if (!pixmap.isNull())
    {
        // Scaled to exactly the size MakeWindow gives the label, so the icon fills it even if its
        // proportions change.
        pLabel->setPixmap(pixmap.scaled(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return pLabel;
}

}  // namespace

QWidget* CQtWindowSystem::CreateDialogWidget(const WindowCreateInfo& info)
{
    // The owner becomes the Qt parent. A dialog is placed by hOwner, whereas controls are placed
    // by hParent.
    auto* pDialog = new CQtDialogWidget(info.hWnd, WidgetOf(info.hOwner), info.dwStyle, *this);
    pDialog->setWindowTitle(AfxToQString(info.strText));
    // The newest dialog is where the keys go until another is activated.
    m_vecActive.push_back(info.hWnd);
    return pDialog;
}

// Creates the widget for info.kind, then applies what all kinds share: handle property, font, map
// entry and position. Controls also get their Z order and start hidden.
void CQtWindowSystem::MakeWindow(const WindowCreateInfo& info)
{
    QWidget* pParent = WidgetOf(info.hParent);
    QWidget* pWidget = nullptr;
    switch (info.kind)
    {
    case WindowKind::Dialog:
        pWidget = CreateDialogWidget(info);
        break;
    case WindowKind::PushButton:
        pWidget = CreatePushButton(info, pParent, this);
        break;
    case WindowKind::RadioButton:
        pWidget = CreateRadioButton(info, pParent, this);
        break;
    case WindowKind::CheckBox:
        pWidget = CreateCheckBox(info, pParent, this);
        break;
    case WindowKind::GroupBox:
        pWidget = CreateGroupBox(info, pParent);
        break;
    case WindowKind::Edit:
        pWidget = CreateEdit(info, pParent);
        break;
    case WindowKind::StaticText:
        pWidget = CreateStaticText(info, pParent);
        break;
    case WindowKind::StaticIcon:
        pWidget = CreateStaticIcon(PixmapOf(info.hIcon), pParent);
        break;
    case WindowKind::UpDown:
        pWidget = new CQtUpDownWidget(info.hWnd, pParent);
        break;
    case WindowKind::ProgressBar:
        pWidget = CreateProgressBar(pParent);
        break;
    case WindowKind::Other:
        pWidget = new QWidget(pParent);
        break;
    }
    // Lets code that has only the widget find its window handle; DestroyWindow clears it again.
    pWidget->setProperty(AFX_QT_HANDLE_PROPERTY,
                         QVariant::fromValue(reinterpret_cast<quintptr>(info.hWnd)));
    pWidget->setFont(AfxQtMakeFont(info.font));
    // Must come before SetWindowRect, which is given the handle and not the widget.
    m_mapWidgets[info.hWnd] = pWidget;
    if (info.kind == WindowKind::StaticIcon)
    {
        // Only the left and top of info.rc count for an icon: with metrics of 32, a rectangle 20
        // wide still gives a label of 32 by 32.
        pWidget->setGeometry(info.rc.left, info.rc.top, GetSystemMetrics(SM_CXICON),
                             GetSystemMetrics(SM_CYICON));
    }
    else
    {
        SetWindowRect(info.hWnd, info.rc);
    }
    if (info.hParent != nullptr)
    {
        // Template order is Z order from the top: each new control goes below the earlier ones.
        pWidget->lower();
        // Qt shows children together with their parent unless they were hidden explicitly, so this
        // keeps a control invisible until it is shown on purpose.
        pWidget->hide();
    }
}

// Takes the window out of all the bookkeeping first and gives up the widget last.
void CQtWindowSystem::DestroyWindow(HWND hWnd)
{
    auto it = m_mapWidgets.find(hWnd);
    // A second call for the same handle ends here, as the first one removed the entry.
    if (it == m_mapWidgets.end())
    {
        return;
    }
    // A keyboard move is ended while the window is still in the map.
    if (m_hMoving == hWnd)
    {
        EndKeyboardMove(false);
    }
    // QPointer turns null if the widget is deleted during the steps below, for example along with
    // its parent, and the test before hide() then skips it.
    QPointer<QWidget> pWidget = it->second;
    m_mapWidgets.erase(it);
    m_mapBigIcons.erase(hWnd);
    m_mapSmallIcons.erase(hWnd);
    m_mapSystemMenus.erase(hWnd);
    // Removes every occurrence of the handle. erase returns the next position, so the iterator
    // advances only when nothing was erased.
    for (auto itActive = m_vecActive.begin(); itActive != m_vecActive.end();)
    {
        itActive = *itActive == hWnd ? m_vecActive.erase(itActive) : itActive + 1;
    }
    // A modal loop running for this window must not outlive it.
    EndModalLoop(hWnd);
    if (pWidget)
    {
        // Deletion comes later, so the widget has to leave the screen now.
        pWidget->hide();
        // Until the deletion, Qt may still find this widget; without the property it no longer
        // leads to the destroyed handle.
        pWidget->setProperty(AFX_QT_HANDLE_PROPERTY, QVariant());
        // Deferred: the widget may be inside one of its own event handlers right now.
        pWidget->deleteLater();
    }
}
