// CFileDialog: the Open (or Save) dialog of the window system, run through ICommonDialogs.
#ifndef FRAMEWORK_DIALOGS_FILE_DIALOG_H
#define FRAMEWORK_DIALOGS_FILE_DIALOG_H

#include "framework/core/cstring.h"
#include "framework/core/win_types.h"
#include "framework/dialogs/common_dialogs.h"

#include <limits.h>

class CWnd;

// The size of the buffer that receives the chosen path, with its terminating zero byte. A path
// that does not fit makes DoModal give IDCANCEL.
#ifdef PATH_MAX
constexpr size_t AFX_FILE_DIALOG_PATH_BUFFER = PATH_MAX;
#else
constexpr size_t AFX_FILE_DIALOG_PATH_BUFFER = 260;
#endif

class CFileDialog
{
public:
    // lpszFilter: pairs of display name and pattern list, each ended by '|', the whole ended by
    // a further '|' ("All Files|*.*||"). Patterns are separated by ';'. "*.*" matches every
    // name, with or without a dot. No parent: the owner is the application's main window.
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    // Runs the dialog modally (its owner disabled meanwhile). IDOK when a name was chosen or
    // typed (an Open dialog without OFN_FILEMUSTEXIST accepts a file that does not exist),
    // IDCANCEL when the user cancelled, the dialog failed or the path does not fit the buffer.
    virtual INT_PTR DoModal();

    // The chosen full path.
    CString GetPathName() const;
    // The name after the last path separator.
    CString GetFileName() const;
    // The name without its extension (the text from its last '.').
    CString GetFileTitle() const;
    // The extension, without the dot; empty when the name has none.
    CString GetFileExt() const;

private:
    OpenFileRequest m_request;
    CWnd* m_pParentWnd = nullptr;
    std::string m_strPathName;
};

#endif  // FRAMEWORK_DIALOGS_FILE_DIALOG_H
