/*
 * Implements the framework's window calls on Qt widgets: a map leads from an HWND to its widget,
 * and a property on the widget leads back. Start comes first, since it creates the QApplication
 * that widgets need and installs the application-wide event filter. That filter keeps input from
 * disabled dialogs and offers key presses to the dialog manager before the widget sees them. A
 * list of dialogs, the last activated at its end, decides which focus is reported. DestroyWindow
 * removes a window's widget, icon and activation entries and ends its modal loop.
 */
#include "framework/qt/qt_window_system.h"

#include "framework/code_page.h"
#include "framework/dialog_layout.h"
#include "framework/icons.h"
#include "framework/resources/icon_resource.h"
#include "framework/qt/qt_widgets.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <optional>
#include <string>

#include <xcb/xcb.h>

std::unique_ptr<ICommonDialogs> AfxCreateQtCommonDialogs();

namespace {

// The instance behind the free functions below. The constructor sets it, and the destructor clears
// it only if it still names the same object, so the end of an earlier instance does not unhook a
// later one.
CQtWindowSystem* g_pQtSystem = nullptr;

// The dynamic property that holds a widget's HWND as a quintptr. CreateWindow sets it, HandleOf
// reads it, and DestroyWindow clears it, because the widget lives on for a while after its handle
// is gone.
const char* const kHandleProperty = "kovixHwnd";

QString ToQString(const std::u16string& str)
{
    return QString::fromUtf16(str.data(), static_cast<qsizetype>(str.size()));
}

std::u16string FromQString(const QString& str)
{
    // The length is passed explicitly, so a zero character inside the text does not cut it short.
    return std::u16string(reinterpret_cast<const char16_t*>(str.utf16()), static_cast<size_t>(str.size()));
}

// Qt reads a single '&' as a mnemonic mark and a double one as the character itself: "R&D" becomes
// "R&&D" and is shown as R&D.
QString EscapeAmpersands(QString str) { return str.replace(u'&', QStringLiteral("&&")); }

// An empty face gives the application's font. A pixel height of 0 or less keeps the size that font
// already has, and a weight of 0 or less becomes 400, the normal weight.
QFont MakeFont(const FontSpec& fontSpec)
{
    QFont font = fontSpec.strFace.empty() ? QApplication::font() : QFont(ToQString(fontSpec.strFace));
    if (fontSpec.nPixelHeight > 0)
        font.setPixelSize(fontSpec.nPixelHeight);
    font.setWeight(static_cast<QFont::Weight>(fontSpec.nWeight > 0 ? fontSpec.nWeight : 400));
    font.setItalic(fontSpec.bItalic);
    return font;
}

bool IsEnvEmpty(const char* pszName)
{
    const char* psz = std::getenv(pszName);
    return psz == nullptr || *psz == '\0';
}

// Whether Qt will choose its X11 platform: none is named (or "xcb" is), no Wayland display is
// set, and DISPLAY is.
bool WillUseX11()
{
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    // The string is built only when the variable is set, because the left side short-circuits for
    // null. rfind from position 0 is a prefix test, so "xcb;wayland" counts as well as "xcb".
    const bool bDefaultPlatform = IsEnvEmpty("QT_QPA_PLATFORM") ||
                                  std::string(pszPlatform).rfind("xcb", 0) == 0;
    return bDefaultPlatform && IsEnvEmpty("WAYLAND_DISPLAY") && !IsEnvEmpty("DISPLAY");
}

// A trial connection to the X server that DISPLAY names. It is held until Qt has made its own:
// an X server with no client left resets itself, and a connection tried during that reset fails.
class CX11Probe
{
public:
    // The null display name makes xcb read DISPLAY. xcb_connect returns an object even when it
    // fails, which is why success is asked for through IsConnected and the destructor disconnects
    // in either case.
    CX11Probe() : m_pConnection(xcb_connect(nullptr, nullptr)) {}
    ~CX11Probe() { xcb_disconnect(m_pConnection); }
    // A copy would disconnect the same connection twice.
    CX11Probe(const CX11Probe&) = delete;
    CX11Probe& operator=(const CX11Probe&) = delete;

    bool IsConnected() const { return xcb_connection_has_error(m_pConnection) == 0; }

private:
    xcb_connection_t* m_pConnection;
};

// Qt's key to a virtual key; 0 for one the dialog manager has no use for.
UINT VirtualKeyOf(int nKey)
{
    switch (nKey)
    {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. Both keys become VK_TAB here, and ModifiersOf adds
    // the Shift that tells them apart.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_F1: return VK_F1;
    case Qt::Key_F4: return VK_F4;
    case Qt::Key_F10: return VK_F10;
    case Qt::Key_Menu: return VK_APPS;
    default:
        // Qt's codes for these keys equal the virtual key codes, both being the ASCII code of the
        // capital letter or digit: Key_A and 'A' are 0x41. Other keys, such as Backspace or Home,
        // give 0, and the event filter then leaves them to the widget.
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
    case VK_RETURN: rstrText = QStringLiteral("\r"); return Qt::Key_Return;
    case VK_ESCAPE: rstrText = QString(QChar(0x1B)); return Qt::Key_Escape;
    case VK_TAB: rstrText = QStringLiteral("\t"); return bShift ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_SPACE: rstrText = QStringLiteral(" "); return Qt::Key_Space;
    case VK_BACK: rstrText = QString(QChar(0x08)); return Qt::Key_Backspace;
    // From here to VK_APPS the keys type nothing, so rstrText keeps what the caller passed in;
    // SendKey passes an empty string.
    case VK_DELETE: return Qt::Key_Delete;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_F1: return Qt::Key_F1;
    case VK_F4: return Qt::Key_F4;
    case VK_F10: return Qt::Key_F10;
    case VK_APPS: return Qt::Key_Menu;
    default:
        if (nVirtKey >= 'A' && nVirtKey <= 'Z')
        {
            // Without Shift a letter types its small form while the key code stays that of the
            // capital: 'B' is 0x42, and 0x42 - 0x41 + 0x61 gives 0x62, 'b'.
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
    // Backtab implies Shift even when the event does not carry the modifier, so that backward
    // tabbing is never mistaken for a plain Tab.
    if (event.modifiers() & Qt::ShiftModifier || event.key() == Qt::Key_Backtab)
        n |= AFX_KEY_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        n |= AFX_KEY_CONTROL;
    if (event.modifiers() & Qt::AltModifier)
        n |= AFX_KEY_ALT;
    return n;
}

// Keeps a list of (key, painter) entries balanced on every way out of a paint.
template <class Vec>
struct PopOnExit
{
    // A reference, so the list must outlive this object, and the entry must already be pushed when
    // the object is made.
    Vec& vec;
    ~PopOnExit() { vec.pop_back(); }
};

}  // namespace

CQtWindowSystem::CQtWindowSystem() { g_pQtSystem = this; }

CQtWindowSystem::~CQtWindowSystem()
{
    if (g_pQtSystem == this)
        g_pQtSystem = nullptr;
}

// Gives null while the framework has no window system in use, even if a Qt instance has been
// constructed.
CQtWindowSystem* AfxGetQtWindowSystem() { return AfxGetWindowSystem() ? g_pQtSystem : nullptr; }

IWindowSystem* AfxCreateQtWindowSystem() { return new CQtWindowSystem; }

QWidget* AfxQtWidgetOf(HWND hWnd) { return g_pQtSystem ? g_pQtSystem->WidgetOf(hWnd) : nullptr; }

// Creates the QApplication unless the process already has one. When no display can be reached it
// returns false with the reason in rstrError, before any Qt object has been created.
bool CQtWindowSystem::Start(int argc, char** argv, std::string& rstrError)
{
    if (QApplication::instance() == nullptr)
    {
        // An empty variable counts as unset. Naming a platform is enough to pass, so
        // QT_QPA_PLATFORM=offscreen starts without any display.
        if (IsEnvEmpty("QT_QPA_PLATFORM") && IsEnvEmpty("DISPLAY") && IsEnvEmpty("WAYLAND_DISPLAY"))
        {
            rstrError = "no display is available (DISPLAY is not set)";
            return false;
        }
        // Qt ends the process with its own fatal error when the X server named by DISPLAY does
        // not answer; a connection tried first lets the program say so in its own words.
        std::optional<CX11Probe> x11Probe;
        // The probe is made only when X11 will be used. The optional is declared outside the
        // condition so that the connection stays open until the end of the block, after the
        // QApplication has made its own.
        if (WillUseX11() && !x11Probe.emplace().IsConnected())
        {
            rstrError = std::string("no display is available (cannot connect to display ") +
                        std::getenv("DISPLAY") + ")";
            return false;
        }
        // QApplication keeps references to the argument count and vector for its lifetime.
        static int s_argc = 0;
        static std::vector<char*> s_argv;
        // All strings are stored before any pointer to them is taken. Growing this vector later
        // would move the strings, and the pointers in s_argv would no longer hold.
        static std::vector<std::string> s_args;
        for (int i = 0; i < argc; ++i)
            s_args.emplace_back(argv[i] ? argv[i] : "");
        if (s_args.empty())
            s_args.emplace_back("kovix");
        for (std::string& str : s_args)
            s_argv.push_back(str.data());
        // The vector ends with a null pointer as argv does, but s_argc does not count it: with
        // argc 0, s_args holds one name, s_argc is 1 and s_argv has two entries.
        s_argv.push_back(nullptr);
        s_argc = static_cast<int>(s_args.size());
        new QApplication(s_argc, s_argv.data());
    }
    // Qt would otherwise quit the application when its last window closes; here the end of the
    // main loop is left to QuitMessageLoop.
    QApplication::setQuitOnLastWindowClosed(false);
    // A filter on the application object sees the events of every widget before the widget does,
    // which is how eventFilter can withhold input and keys.
    qApp->installEventFilter(this);
    if (!m_pCommonDialogs)
        m_pCommonDialogs = AfxCreateQtCommonDialogs();
    return true;
}

QWidget* CQtWindowSystem::WidgetOf(HWND hWnd) const
{
    // Null means either an unknown handle or a widget that Qt has deleted in the meantime, for
    // instance along with its parent, so callers test the result before use.
    auto it = m_mapWidgets.find(hWnd);
    return it == m_mapWidgets.end() ? nullptr : it->second.data();
}

HWND CQtWindowSystem::HandleOf(const QObject* pObject) const
{
    // Climbs the parents until one carries a handle, so an inner part resolves to its control: an
    // arrow button of an up-down gives the up-down's HWND. A null object gives null.
    for (; pObject != nullptr; pObject = pObject->parent())
    {
        QVariant v = pObject->property(kHandleProperty);
        if (v.isValid())
            return reinterpret_cast<HWND>(v.value<quintptr>());
    }
    return nullptr;
}

bool CQtWindowSystem::IsTopLevel(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    return pWidget != nullptr && pWidget->isWindow();
}

void CQtWindowSystem::CreateWindow(const WindowCreateInfo& info)
{
    // A null or unknown parent handle gives a null parent; dialogs take their owner from hOwner
    // instead.
    QWidget* pParent = WidgetOf(info.hParent);
    QWidget* pWidget = nullptr;
    const QString strText = ToQString(info.strText);
    switch (info.kind)
    {
    case WindowKind::Dialog:
    {
        auto* pDialog = new CQtDialogWidget(info.hWnd, WidgetOf(info.hOwner), info.dwStyle, *this);
        pDialog->setWindowTitle(strText);
        pWidget = pDialog;
        // The newest dialog is where the keys go until another is activated.
        m_vecActive.push_back(info.hWnd);
        break;
    }
    case WindowKind::PushButton:
    {
        auto* pButton = new QPushButton(strText, pParent);
        pButton->setShortcut(QKeySequence());   // mnemonics are the dialog manager's
        pButton->setAutoDefault(false);
        pButton->setDefault((info.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        // The handle is copied for the lambda, since the click comes long after info has gone.
        HWND hWnd = info.hWnd;
        connect(pButton, &QPushButton::clicked, this, [hWnd]() { AfxGuardUserAction([hWnd]() { AfxNotifyButtonClicked(hWnd); }); });
        pWidget = pButton;
        break;
    }
    case WindowKind::RadioButton:
    {
        auto* pButton = new CQtRadioButton(strText, pParent);
        pButton->setShortcut(QKeySequence());
        // Qt would otherwise treat all radio buttons under one parent as a single group and clear
        // the others on a click, mixing separate groups of the same dialog. The checks are set
        // through SetCheck.
        pButton->setAutoExclusive(false);
        HWND hWnd = info.hWnd;
        connect(pButton, &QAbstractButton::clicked, this, [hWnd]() { AfxGuardUserAction([hWnd]() { AfxNotifyButtonClicked(hWnd); }); });
        pWidget = pButton;
        break;
    }
    case WindowKind::CheckBox:
    {
        auto* pButton = new CQtCheckBox(strText, pParent);
        pButton->setShortcut(QKeySequence());
        HWND hWnd = info.hWnd;
        connect(pButton, &QAbstractButton::clicked, this, [hWnd]() { AfxGuardUserAction([hWnd]() { AfxNotifyButtonClicked(hWnd); }); });
        pWidget = pButton;
        break;
    }
    case WindowKind::GroupBox:
    {
        // The mnemonic mark is taken out first and any '&' that remains is doubled afterwards; the
        // other way round, the doubled marks would go through the stripping.
        auto* pGroup = new QGroupBox(EscapeAmpersands(ToQString(AfxStripMnemonic(info.strText))), pParent);
        pGroup->setFocusPolicy(Qt::NoFocus);
        pWidget = pGroup;
        break;
    }
    case WindowKind::Edit:
    {
        auto* pEdit = new QLineEdit(strText, pParent);
        // Any one of the three border styles is enough to give the edit Qt's frame.
        pEdit->setFrame((info.dwStyle & WS_BORDER) || (info.dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
        pEdit->setReadOnly(info.dwStyle & ES_READONLY);
        if (info.dwStyle & ES_PASSWORD)
            pEdit->setEchoMode(QLineEdit::Password);
        if (info.dwStyle & ES_CENTER)
            pEdit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (info.dwStyle & ES_RIGHT)
            pEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pWidget = pEdit;
        break;
    }
    case WindowKind::StaticText:
    {
        QString strShown = (info.dwStyle & SS_NOPREFIX) ? strText : ToQString(AfxStripMnemonic(info.strText));
        auto* pLabel = new QLabel(pParent);
        pLabel->setTextFormat(Qt::PlainText);
        pLabel->setText(strShown);
        DWORD dwType = info.dwStyle & SS_TYPEMASK;
        Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
        if (dwType == SS_CENTER)
            align = Qt::AlignTop | Qt::AlignHCenter;
        else if (dwType == SS_RIGHT)
            align = Qt::AlignTop | Qt::AlignRight;
        pLabel->setAlignment(align);
        // Only these three types wrap. Another type, such as SS_LEFTNOWORDWRAP, falls back to top
        // left alignment above and is not wrapped.
        pLabel->setWordWrap(dwType == SS_LEFT || dwType == SS_CENTER || dwType == SS_RIGHT);
        // The label shows the text without its mnemonic mark, so the full text is kept here for
        // GetWindowText to return.
        pLabel->setProperty("kovixText", strText);
        pWidget = pLabel;
        break;
    }
    case WindowKind::StaticIcon:
    {
        auto* pLabel = new QLabel(pParent);
        QPixmap pixmap = PixmapOf(info.hIcon);
        // An icon without a pixmap leaves the label empty. Any other is stretched to the system
        // icon size, whatever its own proportions.
        if (!pixmap.isNull())
            pLabel->setPixmap(pixmap.scaled(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        pWidget = pLabel;
        break;
    }
    case WindowKind::UpDown:
        pWidget = new CQtUpDownWidget(info.hWnd, pParent);
        break;
    case WindowKind::Other:
        pWidget = new QWidget(pParent);
        break;
    }
    pWidget->setProperty(kHandleProperty, QVariant::fromValue(reinterpret_cast<quintptr>(info.hWnd)));
    pWidget->setFont(MakeFont(info.font));
    // The widget must be in the map before SetWindowRect below, which finds it by its handle.
    m_mapWidgets[info.hWnd] = pWidget;
    // An icon control takes only its position from the rectangle; its size is the system icon
    // size, the same to which the pixmap was scaled.
    if (info.kind == WindowKind::StaticIcon)
        pWidget->setGeometry(info.rc.left, info.rc.top, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    else
        SetWindowRect(info.hWnd, info.rc);
    if (info.hParent != nullptr)
    {
        // Template order is Z order from the top: each new control goes below the earlier ones.
        pWidget->lower();
        // Marks the control as explicitly hidden, which is the state IsWindowVisible reads for a
        // control. It stays hidden until ShowWindow shows it.
        pWidget->hide();
    }
}

void CQtWindowSystem::DestroyWindow(HWND hWnd)
{
    // An unknown handle is ignored, so destroying a window a second time does nothing.
    auto it = m_mapWidgets.find(hWnd);
    if (it == m_mapWidgets.end())
        return;
    // Copied before the map entry goes, and guarded: it turns null if the widget is deleted during
    // the steps that follow.
    QPointer<QWidget> pWidget = it->second;
    m_mapWidgets.erase(it);
    m_mapBigIcons.erase(hWnd);
    m_mapSmallIcons.erase(hWnd);
    for (auto itActive = m_vecActive.begin(); itActive != m_vecActive.end();)
        itActive = *itActive == hWnd ? m_vecActive.erase(itActive) : itActive + 1;
    // A modal loop still running for this window is told to quit; otherwise RunModalLoop would go
    // on waiting for a window that no longer exists.
    EndModalLoop(hWnd);
    if (pWidget)
    {
        pWidget->hide();
        // Until the deferred deletion runs, events may still reach the widget, and HandleOf must
        // not give out the dead handle for it.
        pWidget->setProperty(kHandleProperty, QVariant());
        // Deferred: the widget may be inside one of its own event handlers right now.
        pWidget->deleteLater();
    }
}

void CQtWindowSystem::SetWindowText(HWND hWnd, const std::u16string& str)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return;
    QString qstr = ToQString(str);
    // Each widget class keeps its text in a different place, so the class decides the setter. A
    // widget of none of these classes that is not a window is left unchanged.
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        pEdit->setText(qstr);
    else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
    {
        pButton->setText(qstr);
        // Setting a button's text makes Qt derive a shortcut from its '&' again, so it is cleared
        // after every change, as it is on creation.
        pButton->setShortcut(QKeySequence());
    }
    else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
        pGroup->setTitle(EscapeAmpersands(ToQString(AfxStripMnemonic(str))));
    else if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
    {
        pLabel->setProperty("kovixText", qstr);
        pLabel->setText(ToQString(AfxStripMnemonic(str)));
    }
    else if (pWidget->isWindow())
        pWidget->setWindowTitle(qstr);
}

std::u16string CQtWindowSystem::GetWindowText(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return {};
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        return FromQString(pEdit->text());
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        return FromQString(pButton->text());
    if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
        return FromQString(pGroup->title());
    // Returns the full text with its mnemonic mark, not what the label displays. An icon label
    // never had the property set by CreateWindow and gives an empty text.
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
        return FromQString(pLabel->property("kovixText").toString());
    if (pWidget->isWindow())
        return FromQString(pWidget->windowTitle());
    return {};
}

void CQtWindowSystem::SetCheck(HWND hWnd, bool bChecked)
{
    if (auto* pButton = qobject_cast<QAbstractButton*>(WidgetOf(hWnd)))
    {
        // Qt ignores setChecked on a button that is not checkable. Check boxes and radio buttons
        // already are; a push button becomes checkable with its first SetCheck.
        pButton->setCheckable(true);
        pButton->setChecked(bChecked);
    }
}

bool CQtWindowSystem::GetCheck(HWND hWnd) const
{
    auto* pButton = qobject_cast<QAbstractButton*>(WidgetOf(hWnd));
    return pButton != nullptr && pButton->isChecked();
}

void CQtWindowSystem::EnableWindow(HWND hWnd, bool bEnable)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return;
    // A dialog is only flagged, because disabling it in Qt would disable and grey all its controls
    // too. The flag is honoured by eventFilter, closeEvent and contextMenuEvent.
    if (auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget))
        pDialog->m_bEnabled = bEnable;
    else
        pWidget->setEnabled(bEnable);
}

bool CQtWindowSystem::IsWindowEnabled(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return false;
    if (auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget))
        return pDialog->m_bEnabled;
    // Since EnableWindow never disables a dialog in Qt, a control reports its own state here even
    // while its dialog is blocked by a modal window.
    return !pWidget->testAttribute(Qt::WA_Disabled);
}

void CQtWindowSystem::ShowWindow(HWND hWnd, int nCmdShow)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return;
    switch (nCmdShow)
    {
    case SW_HIDE:
        pWidget->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        pWidget->showMinimized();
        break;
    case SW_MAXIMIZE:
        pWidget->showMaximized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // Only a window has a minimized or maximized state to return from; a control is simply
        // shown.
        if (pWidget->isWindow())
            pWidget->showNormal();
        else
            pWidget->show();
        break;
    default:
        pWidget->show();
        break;
    }
}

bool CQtWindowSystem::IsWindowVisible(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return false;
    // A control counts as visible by its own state, even while its dialog is still hidden.
    return pWidget->isWindow() ? pWidget->isVisible() : !pWidget->isHidden();
}

bool CQtWindowSystem::IsIconic(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    return pWidget != nullptr && pWidget->isWindow() && pWidget->isMinimized();
}

bool CQtWindowSystem::IsZoomed(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    return pWidget != nullptr && pWidget->isWindow() && pWidget->isMaximized();
}

void CQtWindowSystem::ActivateWindow(HWND hWnd)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr || !pWidget->isWindow())
        return;
    // The offscreen platform keeps no stacking order (and says so for every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        pWidget->raise();
    pWidget->activateWindow();
    // The handle is removed before it is added at the end, so it appears once and last: activating
    // A in the list A, B, C leaves B, C, A. When the last dialog is destroyed, the one before it
    // takes over.
    for (auto it = m_vecActive.begin(); it != m_vecActive.end();)
        it = *it == hWnd ? m_vecActive.erase(it) : it + 1;
    m_vecActive.push_back(hWnd);
}

void CQtWindowSystem::SetFocus(HWND hWnd)
{
    if (QWidget* pWidget = WidgetOf(hWnd))
        pWidget->setFocus(Qt::OtherFocusReason);
}

HWND CQtWindowSystem::GetFocus() const
{
    // The focus of the dialog that was activated last, which is where keys go; Qt's own focus
    // widget follows only once the platform has activated that window.
    if (!m_vecActive.empty())
    {
        if (QWidget* pDialog = WidgetOf(m_vecActive.back()))
        {
            QWidget* pFocus = pDialog->focusWidget();
            HWND hFocus = HandleOf(pFocus);
            // A dialog without a focused control is reported as the focus itself.
            return hFocus ? hFocus : m_vecActive.back();
        }
    }
    return HandleOf(QApplication::focusWidget());
}

void CQtWindowSystem::SelectAllText(HWND hWnd)
{
    if (auto* pEdit = qobject_cast<QLineEdit*>(WidgetOf(hWnd)))
        pEdit->selectAll();
}

void CQtWindowSystem::SetWindowRect(HWND hWnd, const RECT& rc)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return;
    // The right and bottom edges lie outside the window: left 10, top 20, right 110, bottom 70
    // give a width of 100 and a height of 50.
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget))
    {
        // Dialogs without a sizing border keep their size.
        pDialog->setFixedSize(cx, cy);
    }
    pWidget->setGeometry(rc.left, rc.top, cx, cy);
}

RECT CQtWindowSystem::GetWindowRect(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return RECT{0, 0, 0, 0};
    QRect r = pWidget->geometry();
    // QRect::right() is left + width - 1, so the edges are computed instead: left 10 and width 100
    // give 110, where right() would give 109. SetWindowRect gets back the same size it was given.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

RECT CQtWindowSystem::GetWorkArea(HWND hNear) const
{
    QScreen* pScreen = nullptr;
    // The screen the window is on is preferred, then the primary one; with no screen at all the
    // rectangle is empty.
    if (QWidget* pWidget = WidgetOf(hNear))
        pScreen = pWidget->screen();
    if (pScreen == nullptr)
        pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return RECT{0, 0, 0, 0};
    QRect r = pScreen->availableGeometry();
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QPixmap CQtWindowSystem::PixmapOf(HICON hIcon)
{
    // Pixmaps are cached by icon handle. A handle without an image is not cached, so it is looked
    // up again next time, while an image that could not be decoded is cached as a null pixmap.
    auto it = m_mapPixmaps.find(hIcon);
    if (it != m_mapPixmaps.end())
        return it->second;
    const IconImage* pImage = AfxGetIconImage(hIcon);
    if (pImage == nullptr)
        return QPixmap();
    QImage image;
    // PNG data takes precedence over raw pixels. Raw pixels are used only when both sides are
    // positive and their number matches exactly, which keeps the copy below within the array;
    // anything else leaves the image null.
    if (!pImage->png.empty())
        image = QImage::fromData(pImage->png.data(), static_cast<int>(pImage->png.size()), "PNG");
    else if (pImage->nWidth > 0 && pImage->nHeight > 0 &&
             pImage->argb.size() == static_cast<size_t>(pImage->nWidth) * static_cast<size_t>(pImage->nHeight))
    {
        image = QImage(pImage->nWidth, pImage->nHeight, QImage::Format_ARGB32);
        for (int y = 0; y < pImage->nHeight; ++y)
        {
            auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
            // The pixels are stored row by row from the top: at a width of 32, the pixel at x 3, y
            // 2 is element 2 * 32 + 3 = 67.
            for (int x = 0; x < pImage->nWidth; ++x)
                pLine[x] = pImage->argb[static_cast<size_t>(y) * static_cast<size_t>(pImage->nWidth) + static_cast<size_t>(x)];
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    m_mapPixmaps[hIcon] = pixmap;
    return pixmap;
}

void CQtWindowSystem::SetIcon(HWND hWnd, HICON hIcon, bool bBig)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr || !pWidget->isWindow())
        return;
    (bBig ? m_mapBigIcons : m_mapSmallIcons)[hWnd] = PixmapOf(hIcon);
    // The icon is rebuilt from both maps on each call, so setting the small icon keeps the big one
    // and the reverse. Null pixmaps are left out.
    QIcon icon;
    for (auto* pMap : {&m_mapBigIcons, &m_mapSmallIcons})
    {
        auto it = pMap->find(hWnd);
        if (it != pMap->end() && !it->second.isNull())
            icon.addPixmap(it->second.scaled(pMap == &m_mapBigIcons ? GetSystemMetrics(SM_CXICON) : GetSystemMetrics(SM_CXSMICON),
                                             pMap == &m_mapBigIcons ? GetSystemMetrics(SM_CYICON) : GetSystemMetrics(SM_CYSMICON),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    pWidget->setWindowIcon(icon);
}

void CQtWindowSystem::BeginMove(HWND hWnd)
{
    QWidget* pWidget = WidgetOf(hWnd);
    // The native window does not exist until Qt has created it, and only then can the platform be
    // asked to start a move.
    if (pWidget != nullptr && pWidget->windowHandle() != nullptr)
        pWidget->windowHandle()->startSystemMove();
}

// The width returned is that of all 52 letters together, not an average; dividing it is left to
// the caller.
void CQtWindowSystem::MeasureFont(const FontSpec& font, int& rnAlphabetWidth, int& rnHeight) const
{
    QFontMetrics metrics(MakeFont(font));
    rnAlphabetWidth = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    rnHeight = metrics.height();
}

bool CQtWindowSystem::HasFontFamily(const std::u16string& strFamily) const
{
    return QFontDatabase::families().contains(ToQString(strFamily), Qt::CaseInsensitive);
}

void CQtWindowSystem::PaintDialog(HWND hWnd, QWidget* pWidget)
{
    QPainter painter(pWidget);
    // Qt allows one active painter on a widget, so the painter is published here for BeginPaint to
    // borrow while WM_PAINT is handled. The list acts as a stack, with the innermost paint last.
    m_vecWidgetPaints.emplace_back(hWnd, &painter);
    // Declared after the painter and so destroyed before it: the entry is gone by the time the
    // painter ends.
    PopOnExit<decltype(m_vecWidgetPaints)> pop{m_vecWidgetPaints};
    AfxGuardUserAction([hWnd]() { AfxCallWindowProc(hWnd, WM_PAINT, 0, 0); });
}

HDC CQtWindowSystem::BeginPaint(HWND hWnd)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
        return nullptr;
    PaintContext context;
    context.hWnd = hWnd;
    context.pWidget = pWidget;
    // Only the innermost paint counts. A BeginPaint for another window gets an image of its own,
    // even while this one is being painted.
    if (!m_vecWidgetPaints.empty() && m_vecWidgetPaints.back().first == hWnd)
        context.pPainter = m_vecWidgetPaints.back().second;
    else
    {
        // Outside the widget's own paint: paint into an image of the client area, which is then
        // thrown away (nothing but the painting code's own effects is observable).
        QSize size = pWidget->size().expandedTo(QSize(1, 1));
        context.pImage = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        context.pImage->fill(Qt::transparent);
        context.pOwnPainter = std::make_unique<QPainter>(context.pImage.get());
        context.pPainter = context.pOwnPainter.get();
    }
    // The HDC is only a key into m_mapPaints, taken from a counter that rises with each call; it
    // points to nothing and must not be dereferenced.
    uintptr_t nDC = m_nNextDC;
    m_nNextDC += 4;
    // Moving the context keeps pPainter valid, because the painter it points to lives on the heap
    // or belongs to PaintDialog.
    m_mapPaints[nDC] = std::move(context);
    return reinterpret_cast<HDC>(nDC);
}

// Erasing the entry frees the image and painter that BeginPaint made for it, while a painter
// borrowed from PaintDialog stays open. An unknown HDC changes nothing.
void CQtWindowSystem::EndPaint(HWND, HDC hDC) { m_mapPaints.erase(reinterpret_cast<uintptr_t>(hDC)); }

void CQtWindowSystem::EraseBackground(HDC hDC)
{
    auto it = m_mapPaints.find(reinterpret_cast<uintptr_t>(hDC));
    if (it == m_mapPaints.end() || it->second.pPainter == nullptr)
        return;
    QWidget* pWidget = it->second.pWidget;
    // Fills the whole widget area, not just the part that needs repainting, with the window colour
    // of the widget's palette.
    it->second.pPainter->fillRect(QRect(QPoint(0, 0), pWidget->size()), pWidget->palette().window());
}

bool CQtWindowSystem::DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    auto it = m_mapPaints.find(reinterpret_cast<uintptr_t>(hDC));
    if (it == m_mapPaints.end() || it->second.pPainter == nullptr)
        return false;
    QPixmap pixmap = PixmapOf(hIcon);
    if (pixmap.isNull())
        return false;
    // Drawn at the system icon size whatever the size of the pixmap. False is returned when the
    // HDC is unknown or the icon has no picture.
    it->second.pPainter->drawPixmap(x, y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), pixmap);
    return true;
}

void CQtWindowSystem::RunModalLoop(HWND hWnd)
{
    if (WidgetOf(hWnd) == nullptr)
        return;
    // The loop lives on this stack frame, so its map entry is valid only while exec runs and is
    // removed right after. The call returns once EndModalLoop or DestroyWindow is called for the
    // same handle.
    QEventLoop loop;
    m_mapModalLoops[hWnd] = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_mapModalLoops.erase(hWnd);
}

void CQtWindowSystem::EndModalLoop(HWND hWnd)
{
    auto it = m_mapModalLoops.find(hWnd);
    // quit only asks the loop to end: the caller runs on, and RunModalLoop returns after control
    // is back in the loop. An outer loop cannot return before the loops nested inside it have.
    if (it != m_mapModalLoops.end())
        it->second->quit();
}

int CQtWindowSystem::RunMessageLoop()
{
    QEventLoop loop;
    // Published for QuitMessageLoop, whose exit code becomes the result of exec. Outside this call
    // the pointer is null and QuitMessageLoop does nothing.
    m_pMainLoop = &loop;
    int nCode = loop.exec();
    m_pMainLoop = nullptr;
    return nCode;
}

void CQtWindowSystem::QuitMessageLoop(int nExitCode)
{
    if (m_pMainLoop != nullptr)
        m_pMainLoop->exit(nExitCode);
}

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
        QString strText = ToQString(ConvertFromActiveCodePage(item.strText));
        QAction* pAction = menu.addAction(strText);
        pAction->setData(item.nID);
        pAction->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
    }
    if (onOpen)
    {
        // Queued before exec blocks, and bound to the menu so that it cannot fire after the menu
        // is gone. The captured references hold because exec keeps this frame alive.
        QTimer::singleShot(0, &menu, [&menu, &onOpen]() {
            onOpen();
            if (menu.isVisible())
                menu.close();
        });
    }
    QAction* pChosen = menu.exec(QPoint(pt.x, pt.y));
    // Separators carry no identifier and cannot be chosen; a dismissed menu gives a null action
    // and so 0.
    return pChosen ? pChosen->data().toUInt() : 0;
}

POINT CQtWindowSystem::GetCursorPos() const
{
    QPoint pt = QCursor::pos();
    return POINT{pt.x(), pt.y()};
}

void CQtWindowSystem::SendKey(HWND hWnd, UINT nVirtKey, UINT nModifiers)
{
    // A null handle sends the key to the open popup, such as the menu of TrackPopupMenu, which has
    // no HWND of its own.
    QWidget* pTarget = hWnd ? WidgetOf(hWnd) : QApplication::activePopupWidget();
    if (pTarget == nullptr)
        return;
    QString strText;
    int nKey = QtKeyOf(nVirtKey, strText, (nModifiers & AFX_KEY_SHIFT) != 0);
    if (nKey == 0)
        return;
    // A key held with Ctrl or Alt types no character, so the text is dropped and an edit does not
    // insert it.
    if (nModifiers & (AFX_KEY_CONTROL | AFX_KEY_ALT))
        strText.clear();
    // The press can run code that deletes the target; the guard then turns null and the release is
    // not sent.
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
    // Letters of either case give the key of the capital: 'b' is 0x62, and 0x62 - 0x61 + 0x41 is
    // 0x42. Other characters stay Key_unknown, which VirtualKeyOf turns into 0, so they skip the
    // dialog manager but still pass the edit's character filter.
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

// Valid only after a successful Start, which creates the dialogs object.
ICommonDialogs& CQtWindowSystem::GetCommonDialogs() { return *m_pCommonDialogs; }

bool CQtWindowSystem::IsInputBlocked(QWidget* pWidget) const
{
    if (pWidget == nullptr)
        return false;
    // The flag of the enclosing dialog decides for all its controls. A popup menu is a window of
    // its own and not a CQtDialogWidget, so it is never blocked.
    auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget->window());
    return pDialog != nullptr && !pDialog->m_bEnabled;
}

// Returning true withholds the event from the widget; a break passes it on as usual. Keys sent by
// SendKey and SendChar come through here too.
bool CQtWindowSystem::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        // A disabled window (the owner of an open modal window) takes no input.
        if (pWatched->isWidgetType() && IsInputBlocked(static_cast<QWidget*>(pWatched)))
            return true;
        break;
    case QEvent::KeyPress:
    {
        if (!pWatched->isWidgetType())
            break;
        auto* pWidget = static_cast<QWidget*>(pWatched);
        if (IsInputBlocked(pWidget))
            return true;
        auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget->window());
        // Keys in other windows, such as a menu or Qt's file dialog, are left to Qt.
        if (pDialog == nullptr)
            break;
        // A key that the focused control did not take goes on to the dialog widget; the dialog
        // manager has already had it from the control, with the control as its focus.
        if (pWidget == pDialog && pDialog->focusWidget() != nullptr && pDialog->focusWidget() != pDialog)
            break;
        HWND hDlg = HandleOf(pDialog);
        HWND hFocus = HandleOf(pWidget);
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (qobject_cast<QLineEdit*>(pWidget) != nullptr && !pKey->text().isEmpty() &&
            !(pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        {
            // The filter is asked before the edit sees the key. One refused character drops the
            // whole key press, including any others it carries.
            for (QChar ch : pKey->text())
            {
                if (!AfxFilterEditChar(hFocus, ch.unicode()))
                    return true;
            }
        }
        UINT nVirtKey = VirtualKeyOf(pKey->key());
        if (nVirtKey == 0)
            break;
        // Starts as true so that a key counts as used when the guarded call ends before it can
        // assign a result; the widget then does not act on it as well.
        bool bUsed = true;
        UINT nModifiers = ModifiersOf(*pKey);
        AfxGuardUserAction([&]() { bUsed = AfxHandleDialogKey(hDlg, hFocus, nVirtKey, nModifiers); });
        if (bUsed)
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
