/*
 * Takes a program from its start to its exit code around one registered application object. The
 * object's constructor registers it, so it must exist before AfxWinMain runs; AfxWinMain then
 * records the names, starts the window system, and calls the object's initialisation, message loop
 * and exit in that order. The names are kept twice, in the application object and in a start-up
 * record that serves while no object exists. Message boxes go through the application object when
 * there is one, and are shown directly otherwise.
 */
#include "framework/core/winapp.h"

#include "framework/controls/icons.h"
#include "framework/core/executable_path.h"
#include "framework/core/path_names.h"
#include "framework/core/window_system.h"
#include "framework/core/wnd.h"
#include "framework/resources/resource_image.h"

#include <memory>
#include <string>

namespace {

CWinApp* g_pApp = nullptr;

struct StartupState
{
    std::string strAppName;
    std::string strHelpFilePath;
    std::string strExeName;
};

StartupState& Startup()
{
    // Created on first use and never deleted, so the pointer AfxGetAppName takes from it outlives
    // static objects that are destroyed at exit.
    static StartupState* pState = new StartupState;
    return *pState;
}

// The file name of a path: the text after its last separator.
std::string FileNameOf(const std::string& strPath)
{
    return strPath.substr(AfxFileNameOffset(strPath));
}

std::string WithoutExtension(const std::string& strPath)
{
    // Only a dot inside the file name counts. In /opt/v1.2/tool the name starts at 10 and the last
    // dot is at 7, so the path is returned whole.
    size_t nStart = strPath.size() - FileNameOf(strPath).size();
    size_t nDot = strPath.find_last_of('.');
    if (nDot == std::string::npos || nDot < nStart)
    {
        return strPath;
    }
    return strPath.substr(0, nDot);
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName != nullptr)
    {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.c_str();
    }
    // The first object stays the application; one built while it lives is not registered.
    if (g_pApp == nullptr)
    {
        g_pApp = this;
    }
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
    {
        g_pApp = nullptr;
    }
}

const MessageMap* CWinApp::GetThisMessageMap()
{
    static const MessageMap map{CCmdTarget::GetThisMessageMap(), {}};
    return &map;
}

const MessageMap* CWinApp::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run()
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    // Without a live main window the loop is skipped and the program goes straight to its exit
    // code.
    if (pSystem != nullptr && m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr)
    {
        pSystem->RunMessageLoop();
    }
    return ExitInstance();
}

BOOL CWinApp::Enable3dControlsStatic() { return TRUE; }

HICON CWinApp::LoadIcon(UINT nIDResource) const { return AfxLoadIconResource(nIDResource); }

void CWinApp::OnHelp() {}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT, CWnd* pOwner)
{
    if ((nType & MB_ICONMASK) == 0)
    {
        UINT nButtons = nType & MB_TYPEMASK;
        if (nButtons == MB_OK || nButtons == MB_OKCANCEL)
        {
            nType |= MB_ICONEXCLAMATION;
        }
        else if (nButtons == MB_YESNO || nButtons == MB_YESNOCANCEL)
        {
            // Yes/No boxes get the question icon: MB_YESNO (0x04) becomes 0x24. An icon the caller
            // chose is left alone.
            nType |= MB_ICONQUESTION;
        }
    }
    HWND hOwner = nullptr;
    if (pOwner != nullptr && pOwner->m_hWnd != nullptr)
    {
        hOwner = pOwner->m_hWnd;
    }
    else if (m_pMainWnd != nullptr)
    {
        hOwner = m_pMainWnd->m_hWnd;
    }
    return AfxShowMessageBox(hOwner, lpszPrompt ? lpszPrompt : "", m_pszAppName ? m_pszAppName : "",
                             nType);
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

const char* AfxGetAppName()
{
    if (g_pApp != nullptr && g_pApp->m_pszAppName != nullptr)
    {
        return g_pApp->m_pszAppName;
    }
    return Startup().strAppName.c_str();
}

BOOL AfxWinInit(int argc, char** argv)
{
    StartupState& state = Startup();
    const char* pszArgv0 = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "";
    std::string strExePath = AfxGetExecutablePath(pszArgv0);
    // The name comes from argv[0] when that is not empty, and from the executable's path
    // otherwise; the help path below is built from the executable's path in both cases.
    state.strExeName =
        WithoutExtension(FileNameOf(pszArgv0[0] ? std::string(pszArgv0) : strExePath));
    state.strAppName = state.strExeName;
    state.strHelpFilePath = WithoutExtension(strExePath) + ".HLP";
    if (g_pApp != nullptr)
    {
        g_pApp->m_strExeName = state.strExeName;
        g_pApp->m_pszExeName = g_pApp->m_strExeName.c_str();
        // A name given to the constructor is kept; an empty one is replaced. The pointer is taken
        // again after the assignment, which may move the string's buffer.
        if (g_pApp->m_pszAppName == nullptr || g_pApp->m_strAppName.empty())
        {
            g_pApp->m_strAppName = state.strAppName;
            g_pApp->m_pszAppName = g_pApp->m_strAppName.c_str();
        }
        g_pApp->m_strHelpFilePath = state.strHelpFilePath;
        g_pApp->m_pszHelpFilePath = g_pApp->m_strHelpFilePath.c_str();
    }
    if (AfxGetWindowSystem() != nullptr)
    {
        return TRUE;
    }

    std::string strError;
    if (!AfxStartWindowSystem(argc, argv, strError))
    {
        AfxShowMessageBox(nullptr,
                          AfxFormatFrameworkString(AFX_IDP_NO_WINDOW, "cannot open a window: %1.",
                                                   {strError.c_str()})
                              .Str(),
                          AfxGetAppName(), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // Resources are parsed now, so that a malformed image is seen at start rather than later.
    AfxGetResourceImage();
    return TRUE;
}

int AfxWinMain(int argc, char** argv)
{
    if (!AfxWinInit(argc, argv))
    {
        return 1;
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
    {
        AfxShowMessageBox(nullptr,
                          AfxFormatFrameworkString(AFX_IDP_NO_APPLICATION,
                                                   "the program has no application object.")
                              .Str(),
                          AfxGetAppName(), MB_OK | MB_ICONERROR);
        return 1;
    }
    // An exception that leaves the program is reported before the process ends with 1.
    try
    {
        if (!pApp->InitApplication())
        {
            return pApp->ExitInstance();
        }
        if (!pApp->InitInstance())
        {
            // InitInstance may fail after it has created the main window, so the window is
            // destroyed before ExitInstance runs.
            if (pApp->m_pMainWnd != nullptr && pApp->m_pMainWnd->m_hWnd != nullptr)
            {
                pApp->m_pMainWnd->DestroyWindow();
            }
            return pApp->ExitInstance();
        }
        return pApp->Run();
    }
    catch (...)
    {
        if (!AfxReportException(std::current_exception()))
        {
            // Not reported, so the same exception goes on to the caller of AfxWinMain.
            throw;
        }
        return 1;
    }
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* pApp = AfxGetApp())
    {
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    }
    // Without an application object, Yes/No boxes stay without an icon, unlike in DoMessageBox.
    if ((nType & MB_ICONMASK) == 0 &&
        ((nType & MB_TYPEMASK) == MB_OK || (nType & MB_TYPEMASK) == MB_OKCANCEL))
    {
        nType |= MB_ICONEXCLAMATION;
    }
    return AfxShowMessageBox(nullptr, lpszText ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString strPrompt;
    strPrompt.LoadString(nIDPrompt);
    // The default -1 makes the prompt's own id the help id; another value, 0 included, is passed
    // on as given.
    return AfxMessageBox(strPrompt, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
