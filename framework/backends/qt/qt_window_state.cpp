// The state of the Qt window system's windows: texts, check states, enabled and shown states,
// activation and focus, geometry and icons.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/backends/qt/qt_text.h"
#include "framework/backends/qt/qt_widgets.h"
#include "framework/dialogs/dialog_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVariant>
#include <QWindow>

namespace {

// Set on a dialog widget once it shows its focus (ShowFocusCues).
constexpr const char* kFocusCuesProperty = "afxFocusCues";

}  // namespace

void CQtWindowSystem::SetText(HWND hWnd, const std::u16string& str)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
    {
        return;
    }
    QString qstr = AfxToQString(str);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
    {
        pEdit->setText(qstr);
    }
    else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
    {
        pButton->setText(qstr);
        pButton->setShortcut(QKeySequence());
    }
    else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
    {
        pGroup->setTitle(AfxQtEscapeAmpersands(AfxToQString(AfxStripMnemonic(str))));
    }
    else if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
    {
        pLabel->setProperty(AFX_QT_TEXT_PROPERTY, qstr);
        pLabel->setText(AfxToQString(AfxStripMnemonic(str)));
    }
    else if (pWidget->isWindow())
    {
        pWidget->setWindowTitle(qstr);
    }
}

std::u16string CQtWindowSystem::GetText(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
    {
        return {};
    }
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
    {
        return AfxFromQString(pEdit->text());
    }
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
    {
        return AfxFromQString(pButton->text());
    }
    if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
    {
        return AfxFromQString(pGroup->title());
    }
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
    {
        return AfxFromQString(pLabel->property(AFX_QT_TEXT_PROPERTY).toString());
    }
    if (pWidget->isWindow())
    {
        return AfxFromQString(pWidget->windowTitle());
    }
    return {};
}

void CQtWindowSystem::SetCheck(HWND hWnd, bool bChecked)
{
    if (auto* pButton = qobject_cast<QAbstractButton*>(WidgetOf(hWnd)))
    {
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
    {
        return;
    }
    if (auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget))
    {
        pDialog->m_bEnabled = bEnable;
    }
    else
    {
        pWidget->setEnabled(bEnable);
    }
}

bool CQtWindowSystem::IsWindowEnabled(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
    {
        return false;
    }
    if (auto* pDialog = qobject_cast<CQtDialogWidget*>(pWidget))
    {
        return pDialog->m_bEnabled;
    }
    return !pWidget->testAttribute(Qt::WA_Disabled);
}

void CQtWindowSystem::ShowWindow(HWND hWnd, int nCmdShow)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
    {
        return;
    }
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
        if (pWidget->isWindow())
        {
            pWidget->showNormal();
        }
        else
        {
            pWidget->show();
        }
        break;
    default:
        pWidget->show();
        break;
    }
    if (pWidget->isWindow() && pWidget->property(kFocusCuesProperty).toBool())
    {
        pWidget->setAttribute(Qt::WA_KeyboardFocusChange);
    }
}

bool CQtWindowSystem::IsWindowVisible(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
    {
        return false;
    }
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
    {
        return;
    }
    // The offscreen platform keeps no stacking order (and says so for every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    {
        pWidget->raise();
    }
    pWidget->activateWindow();
    for (auto it = m_vecActive.begin(); it != m_vecActive.end();)
    {
        it = *it == hWnd ? m_vecActive.erase(it) : it + 1;
    }
    m_vecActive.push_back(hWnd);
}

void CQtWindowSystem::SetFocus(HWND hWnd)
{
    if (QWidget* pWidget = WidgetOf(hWnd))
    {
        pWidget->setFocus(Qt::OtherFocusReason);
    }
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
            return hFocus ? hFocus : m_vecActive.back();
        }
    }
    return HandleOf(QApplication::focusWidget());
}

void CQtWindowSystem::ShowFocusCues(HWND hDlg)
{
    QWidget* pDialog = WidgetOf(hDlg);
    if (pDialog == nullptr || !pDialog->isWindow())
    {
        return;
    }
    // Qt's styles draw the focus frame in a window that has had a focus change by keyboard;
    // the dialog manager moves the focus itself, so it says so here. Qt clears the mark each
    // time a window shows, so ShowWindow sets it again from the property.
    pDialog->setProperty(kFocusCuesProperty, true);
    pDialog->setAttribute(Qt::WA_KeyboardFocusChange);
    pDialog->update();
    if (QWidget* pFocus = pDialog->focusWidget())
    {
        pFocus->update();
    }
}

void CQtWindowSystem::SetDefaultButtonLook(HWND hButton, bool bDefault)
{
    if (auto* pButton = qobject_cast<QPushButton*>(WidgetOf(hButton)))
    {
        pButton->setDefault(bDefault);
    }
}

void CQtWindowSystem::SelectAllText(HWND hWnd)
{
    if (auto* pEdit = qobject_cast<QLineEdit*>(WidgetOf(hWnd)))
    {
        pEdit->selectAll();
    }
}

void CQtWindowSystem::SetWindowRect(HWND hWnd, const RECT& rc)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr)
    {
        return;
    }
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
    {
        return RECT{0, 0, 0, 0};
    }
    QRect r = pWidget->geometry();
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

RECT CQtWindowSystem::GetWorkArea(HWND hNear) const
{
    QScreen* pScreen = nullptr;
    if (QWidget* pWidget = WidgetOf(hNear))
    {
        pScreen = pWidget->screen();
    }
    if (pScreen == nullptr)
    {
        pScreen = QGuiApplication::primaryScreen();
    }
    if (pScreen == nullptr)
    {
        return RECT{0, 0, 0, 0};
    }
    QRect r = pScreen->availableGeometry();
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CQtWindowSystem::SetIcon(HWND hWnd, HICON hIcon, bool bBig)
{
    QWidget* pWidget = WidgetOf(hWnd);
    if (pWidget == nullptr || !pWidget->isWindow())
    {
        return;
    }
    (bBig ? m_mapBigIcons : m_mapSmallIcons)[hWnd] = PixmapOf(hIcon);
    QIcon icon;
    for (auto* pMap : {&m_mapBigIcons, &m_mapSmallIcons})
    {
        auto it = pMap->find(hWnd);
        if (it != pMap->end() && !it->second.isNull())
        {
            icon.addPixmap(it->second.scaled(pMap == &m_mapBigIcons ? GetSystemMetrics(SM_CXICON)
                                                                    : GetSystemMetrics(SM_CXSMICON),
                                             pMap == &m_mapBigIcons ? GetSystemMetrics(SM_CYICON)
                                                                    : GetSystemMetrics(SM_CYSMICON),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    pWidget->setWindowIcon(icon);
    // The first icon a window is given stands for the program: a window without one of its own
    // (a message box shown when no window of the program is left) shows it too.
    if (QApplication::windowIcon().isNull() && !icon.isNull())
    {
        QApplication::setWindowIcon(icon);
    }
}

LRESULT CQtWindowSystem::DefaultProcessing(HWND, UINT, WPARAM, LPARAM)
{
    // Qt's widgets do their own painting and have no window menu the framework does not know.
    return 0;
}

void CQtWindowSystem::SetProgress(HWND hWnd, int nLower, int nUpper, int nPos)
{
    if (auto* pBar = qobject_cast<QProgressBar*>(WidgetOf(hWnd)))
    {
        pBar->setRange(nLower, nUpper);
        pBar->setValue(nPos);
    }
}
