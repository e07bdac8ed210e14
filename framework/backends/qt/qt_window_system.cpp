// The Qt window system itself: its start, its windows' widgets and its event loops. The other
// operations live by job beside it: qt_window_creation.cpp, qt_window_state.cpp, qt_input.cpp,
// qt_painting.cpp, qt_fonts.cpp and qt_popup_menu.cpp.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/backends/qt/qt_backend.h"
#include "framework/backends/qt/qt_common_dialogs.h"
#include "framework/backends/qt/qt_display_probe.h"
#include "framework/core/winapp.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

namespace {

CQtWindowSystem* g_pQtSystem = nullptr;

}  // namespace

CQtWindowSystem::CQtWindowSystem() { g_pQtSystem = this; }

CQtWindowSystem::~CQtWindowSystem()
{
    if (g_pQtSystem == this)
    {
        g_pQtSystem = nullptr;
    }
}

IWindowSystem* AfxCreateQtWindowSystem() { return new CQtWindowSystem; }

QWidget* AfxQtWidgetOf(HWND hWnd) { return g_pQtSystem ? g_pQtSystem->WidgetOf(hWnd) : nullptr; }

bool CQtWindowSystem::Start(int argc, char** argv, std::string& rstrError)
{
    if (QApplication::instance() == nullptr)
    {
        // Held until Qt has made its own connection to the display.
        CQtDisplayProbe probe;
        if (!probe.Check(rstrError))
        {
            return false;
        }
        // QApplication keeps references to the argument count and vector for its lifetime.
        static int s_argc = 0;
        static std::vector<char*> s_argv;
        static std::vector<std::string> s_args;
        for (int i = 0; i < argc; ++i)
        {
            s_args.emplace_back(argv[i] ? argv[i] : "");
        }
        if (s_args.empty())
        {
            s_args.emplace_back(AfxGetAppName());
        }
        for (std::string& str : s_args)
        {
            s_argv.push_back(str.data());
        }
        s_argv.push_back(nullptr);
        s_argc = static_cast<int>(s_args.size());
        new QApplication(s_argc, s_argv.data());
    }
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    if (!m_pCommonDialogs)
    {
        m_pCommonDialogs = AfxCreateQtCommonDialogs();
    }
    return true;
}

QWidget* CQtWindowSystem::WidgetOf(HWND hWnd) const
{
    auto it = m_mapWidgets.find(hWnd);
    return it == m_mapWidgets.end() ? nullptr : it->second.data();
}

HWND CQtWindowSystem::HandleOf(const QObject* pObject) const
{
    for (; pObject != nullptr; pObject = pObject->parent())
    {
        QVariant v = pObject->property(AFX_QT_HANDLE_PROPERTY);
        if (v.isValid())
        {
            return reinterpret_cast<HWND>(v.value<quintptr>());
        }
    }
    return nullptr;
}

bool CQtWindowSystem::IsTopLevel(HWND hWnd) const
{
    QWidget* pWidget = WidgetOf(hWnd);
    return pWidget != nullptr && pWidget->isWindow();
}

void CQtWindowSystem::PostToWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Queued to this object, which lives on the interface thread; Qt's posting is safe from any
    // thread and keeps the order of the posts.
    QMetaObject::invokeMethod(
        this,
        [this, hWnd, message, wParam, lParam]() {
            if (WidgetOf(hWnd) == nullptr)
            {
                return;
            }
            AfxGuardUserAction([hWnd, message, wParam, lParam]() {
                AfxCallWindowProc(hWnd, message, wParam, lParam);
            });
        },
        Qt::QueuedConnection);
}

void CQtWindowSystem::RunModalLoop(HWND hWnd)
{
    if (WidgetOf(hWnd) == nullptr)
    {
        return;
    }
    QEventLoop loop;
    m_mapModalLoops[hWnd] = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_mapModalLoops.erase(hWnd);
}

void CQtWindowSystem::EndModalLoop(HWND hWnd)
{
    auto it = m_mapModalLoops.find(hWnd);
    if (it != m_mapModalLoops.end())
    {
        it->second->quit();
    }
}

int CQtWindowSystem::RunMessageLoop()
{
    QEventLoop loop;
    m_pMainLoop = &loop;
    int nCode = loop.exec();
    m_pMainLoop = nullptr;
    return nCode;
}

void CQtWindowSystem::QuitMessageLoop(int nExitCode)
{
    if (m_pMainLoop != nullptr)
    {
        m_pMainLoop->exit(nExitCode);
    }
}

ICommonDialogs& CQtWindowSystem::GetCommonDialogs() { return *m_pCommonDialogs; }
