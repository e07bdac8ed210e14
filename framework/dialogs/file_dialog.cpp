/*
 * Gathers a file dialog's settings into one request at construction, runs it through the common
 * dialogs and cuts the chosen path into its parts. Only a successful DoModal writes the stored
 * path, and the getters work from it on each call, so a cancelled second run leaves the earlier
 * choice in place.
 */
#include "framework/dialogs/file_dialog.h"

#include "framework/core/path_names.h"
#include "framework/core/window_registry.h"
#include "framework/core/wnd.h"
#include "framework/dialogs/modal_owner.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    m_request.bOpenFileDialog = bOpenFileDialog;
    m_request.strDefExt = lpszDefExt ? lpszDefExt : "";
    m_request.strFileName = lpszFileName ? lpszFileName : "";
    m_request.dwFlags = dwFlags;
    m_request.vecFilters = AfxParseFileFilter(lpszFilter);
}

INT_PTR CFileDialog::DoModal()
{
    const HWND hOwner = CWnd::GetModalOwner(m_pParentWnd);
    m_request.hOwner = hOwner;
    std::string strPath;
    BOOL bChosen;
    {
        // The inner scope ends the guard as soon as the dialog closes, so the owner is enabled
        // again before the result is judged.
        CModalOwnerGuard guard(hOwner);
        bChosen = AfxGetCommonDialogs().RunFileDialog(m_request, strPath);
    }
    // The path and its terminating zero byte must fit the buffer.
    if (!bChosen || strPath.empty() || strPath.size() + 1 > AFX_FILE_DIALOG_PATH_BUFFER)
    {
        return IDCANCEL;
    }
    m_strPathName = strPath;
    return IDOK;
}

CString CFileDialog::GetPathName() const { return CString(m_strPathName); }

CString CFileDialog::GetFileName() const
{
    return CString(m_strPathName.substr(AfxFileNameOffset(m_strPathName)));
}

CString CFileDialog::GetFileTitle() const
{
    std::string strName = GetFileName().Str();
    // Only the last dot counts: "a.tar.gz" has the title "a.tar" and the extension "gz", while
    // ".profile" has an empty title.
    size_t nDot = strName.find_last_of('.');
    return CString(nDot == std::string::npos ? strName : strName.substr(0, nDot));
}

CString CFileDialog::GetFileExt() const
{
    std::string strName = GetFileName().Str();
    size_t nDot = strName.find_last_of('.');
    return CString(nDot == std::string::npos ? std::string() : strName.substr(nDot + 1));
}
