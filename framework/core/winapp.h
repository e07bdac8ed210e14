// CWinApp: the one application object, and the framework's start-up.
#ifndef FRAMEWORK_CORE_WINAPP_H
#define FRAMEWORK_CORE_WINAPP_H

#include "framework/core/cmd_target.h"
#include "framework/core/cstring.h"

#include <string>

class CWnd;

class CWinApp : public CCmdTarget
{
public:
    // Registers this object as the application. lpszAppName nullptr: the start-up takes the
    // executable's file name without folder and extension.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    // The main window. The framework clears it when the window it designates is destroyed.
    CWnd* m_pMainWnd = nullptr;
    // The application's name (caption of the framework's message boxes) and the help file's
    // path (the executable's path with ".HLP"); set by AfxWinInit, valid for the object's life.
    const char* m_pszAppName = nullptr;
    const char* m_pszHelpFilePath = nullptr;
    const char* m_pszExeName = nullptr;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // Writes no settings. Returns the process's exit code, 0.
    virtual int ExitInstance();
    // The message loop: runs while the main window exists, then returns ExitInstance's result.
    virtual int Run();

    // The controls' three-dimensional look is the window system's own; always TRUE.
    BOOL Enable3dControlsStatic();
    // The icon of icon group nIDResource at the standard icon size (SM_CXICON x SM_CYICON), or
    // nullptr when it is absent. The icon is shared: it is never released, and loading the same
    // group again gives the same handle.
    HICON LoadIcon(UINT nIDResource) const;
    // The standard help handler (command ID_HELP). There is no help content: it shows nothing.
    void OnHelp();

    // Shows a message box for AfxMessageBox: caption the application's name; an OK-only or
    // OK/Cancel box without an icon gets the exclamation icon. Owned by pOwner's window, or by
    // the main window when pOwner is nullptr.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt,
                             CWnd* pOwner = nullptr);

private:
    std::string m_strAppName;
    std::string m_strHelpFilePath;
    std::string m_strExeName;
    friend BOOL AfxWinInit(int argc, char** argv);
};

CWinApp* AfxGetApp();
// The application's main window; nullptr without an application object or main window.
CWnd* AfxGetMainWnd();

// The framework's start-up: starts the window system and records the application's name and
// help path from argv[0]. Returns FALSE, after a message that says why ("cannot open a window:
// ...", captioned with the application's name), when the window system cannot start (no
// display). Before the window system has started, a message is what the platform shows without
// one (AfxGetStartupCommonDialogs): a line "<name>: ..." on stderr on POSIX, the system's own
// message box on Windows. Calling it again after a successful start only records the names
// again.
BOOL AfxWinInit(int argc, char** argv);
// The program's whole run: AfxWinInit, InitApplication, InitInstance, Run when InitInstance
// returned TRUE, and ExitInstance. Returns the process's exit code: ExitInstance's; 1 when the
// start-up failed or an exception left the program (it has been reported in a message box).
int AfxWinMain(int argc, char** argv);

// The application's name as AfxWinInit recorded it ("" before).
const char* AfxGetAppName();

// A message box through CWinApp::DoMessageBox (see there), owned by the main window.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of string-table entry nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

#endif  // FRAMEWORK_CORE_WINAPP_H
