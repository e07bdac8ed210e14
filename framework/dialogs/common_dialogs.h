// The seam between the framework and the window system's modal common dialogs: the Open
// dialog and the message box. Everything that shows one goes through the current
// ICommonDialogs; tests replace it with a scripted one
// (framework/testing/scripted_dialogs.h).
//
// The framework disables the owner before calling either operation and enables it again after,
// so an implementation sees the owner disabled while its dialog is open.
#ifndef FRAMEWORK_DIALOGS_COMMON_DIALOGS_H
#define FRAMEWORK_DIALOGS_COMMON_DIALOGS_H

#include "framework/core/basic_types.h"

#include <string>
#include <utility>
#include <vector>

struct FileFilter
{
    std::string strName;      // "All Files"
    std::string strPatterns;  // "*.*", several separated by ';'
};

struct OpenFileRequest
{
    HWND hOwner = nullptr;
    BOOL bOpenFileDialog = TRUE;  // FALSE: a Save dialog
    std::string strDefExt;
    std::string strFileName;  // initial name
    uint32_t dwFlags = 0;     // OFN_ flags
    std::vector<FileFilter> vecFilters;
};

class ICommonDialogs
{
public:
    virtual ~ICommonDialogs() = default;
    // Runs the Open (or Save) dialog modally. Returns TRUE with the chosen full path in
    // rstrPath (bytes of the active code page), FALSE when it was cancelled or failed.
    virtual BOOL RunFileDialog(const OpenFileRequest& request, std::string& rstrPath) = 0;
    // Shows a modal message box with text, caption and nType's buttons and icon; returns the
    // id of the button that closed it (IDOK for an OK-only box).
    virtual int RunMessageBox(HWND hOwner, const std::string& strText,
                              const std::string& strCaption, UINT nType) = 0;
    // Shows a modal message box as RunMessageBox does, with an OK button and one more button
    // labelled strAction ('&' marks its mnemonic); nType gives its icon and no buttons. OK is
    // the default button, and Esc and the close box answer as OK does. Returns TRUE when the
    // box was closed with the action's button. Where the window system has no such box, the
    // box has OK alone and the action cannot be chosen.
    virtual BOOL RunActionMessageBox(HWND hOwner, const std::string& strText,
                                     const std::string& strCaption, UINT nType,
                                     const std::string& strAction);
};

// Replaces the common dialogs; returns the previous ones. nullptr restores the window system's
// own. The object is not owned and must outlive its use.
ICommonDialogs* AfxSetCommonDialogs(ICommonDialogs* pDialogs);
// The replacement when one is set; else the started window system's own; else the startup ones.
ICommonDialogs& AfxGetCommonDialogs();
// What shows common dialogs before the window system has started (a start-up that failed):
// Open dialogs are cancelled; a message box is the platform's way to tell without a window
// system, a line "<caption>: <text>" on stderr on POSIX (startup_dialogs_posix.cpp), the
// system's own message box on Windows, where a program has no console
// (startup_dialogs_win32.cpp).
ICommonDialogs& AfxGetStartupCommonDialogs();

// Shows a message box through the current common dialogs, exactly as given (no default icon or
// caption), with hOwner disabled while it is open. Returns the id of the button that closed it.
int AfxShowMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                      UINT nType);

// The same for a message box with an action button (ICommonDialogs::RunActionMessageBox).
BOOL AfxShowActionMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                             UINT nType, const std::string& strAction);

// Splits a filter text "Name|patterns|...|" into its pairs; a text without '|' gives none.
std::vector<FileFilter> AfxParseFileFilter(const char* pszFilter);

#endif  // FRAMEWORK_DIALOGS_COMMON_DIALOGS_H
