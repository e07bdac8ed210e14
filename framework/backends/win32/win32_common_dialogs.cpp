// The Open dialog and the message box on Win32: the system's own. The Open dialog is the wide
// one: the ANSI one hands back a name that the code page cannot hold in the system's best fit
// ("café" as "cafe"), which is the name of another entry or of none. The chosen path is converted
// to the active code page exactly; a path that cannot be is refused with a message, and the
// dialog is shown again in the same folder. Its path buffer holds MAX_PATH (260) UTF-16 units
// with the terminating zero, and a longer choice makes it fail, which the framework takes as a
// cancel.
#include "framework/backends/win32/win32_common_dialogs.h"

#include "framework/core/code_page.h"
#include "framework/core/framework_string_ids.h"
#include "framework/resources/resource_image.h"
#include "framework/resources/string_table.h"

// After the resource reader's headers: <windows.h>, which these include, defines RT_ICON and the
// other resource types as macros, over the reader's constants of the same names.
#include "framework/backends/win32/win32_text.h"
#include "framework/backends/win32/win32_window_system.h"

#include <commdlg.h>

#include <string>

BOOL AfxWin32PathFromSystem(const std::u16string& strWide, std::string& rstrPath)
{
    rstrPath.clear();
    if (strWide.empty())
    {
        return TRUE;
    }
    // UTF-8 has no best fit and refuses no character but an unpaired surrogate.
    const bool bUtf8 = GetACP() == CP_UTF8;
    const DWORD dwFlags = bUtf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL bDefaulted = FALSE;
    BOOL* pDefaulted = bUtf8 ? nullptr : &bDefaulted;
    const wchar_t* pszWide = reinterpret_cast<const wchar_t*>(strWide.data());
    const int nWide = static_cast<int>(strWide.size());
    const int nBytes =
        WideCharToMultiByte(CP_ACP, dwFlags, pszWide, nWide, nullptr, 0, nullptr, pDefaulted);
    if (nBytes <= 0 || bDefaulted)
    {
        return FALSE;
    }
    std::string strBytes(static_cast<size_t>(nBytes), '\0');
    WideCharToMultiByte(CP_ACP, dwFlags, pszWide, nWide, strBytes.data(), nBytes, nullptr,
                        pDefaulted);
    if (bDefaulted)
    {
        return FALSE;
    }
    rstrPath = std::move(strBytes);
    return TRUE;
}

namespace {

// The text of the request as the wide dialog takes it.
std::wstring Wide(const std::string& strText)
{
    const std::u16string str = AfxToUtf16(strText);
    return std::wstring(str.begin(), str.end());
}

// The action box being shown on the interface thread: its hook and its action's label.
HHOOK g_hActionHook = nullptr;
const wchar_t* g_pszAction = nullptr;

class CWin32CommonDialogs : public ICommonDialogs
{
public:
    explicit CWin32CommonDialogs(CWin32WindowSystem& system)
        : m_system(system)
    {}

    BOOL RunFileDialog(const OpenFileRequest& request, std::string& rstrPath) override
    {
        // Pairs of name and patterns, each ended by a zero, the whole by another.
        std::wstring strFilter;
        for (const FileFilter& filter : request.vecFilters)
        {
            strFilter += Wide(filter.strName);
            strFilter.push_back(L'\0');
            strFilter += Wide(filter.strPatterns);
            strFilter.push_back(L'\0');
        }
        strFilter.push_back(L'\0');
        const std::wstring strDefExt = Wide(request.strDefExt);
        const HWND hOwner = m_system.NativeOf(request.hOwner);

        std::wstring strFile = Wide(request.strFileName);
        std::wstring strFolder;
        for (;;)
        {
            wchar_t szFile[MAX_PATH] = {};
            strFile.copy(szFile, MAX_PATH - 1);
            OPENFILENAMEW ofn{};
            ofn.lStructSize = sizeof ofn;
            ofn.hwndOwner = hOwner;
            ofn.lpstrFilter = request.vecFilters.empty() ? nullptr : strFilter.c_str();
            ofn.nFilterIndex = 1;
            ofn.lpstrFile = szFile;
            ofn.nMaxFile = MAX_PATH;
            ofn.lpstrInitialDir = strFolder.empty() ? nullptr : strFolder.c_str();
            ofn.lpstrDefExt = strDefExt.empty() ? nullptr : strDefExt.c_str();
            ofn.Flags = static_cast<DWORD>(request.dwFlags) | OFN_EXPLORER;
            const BOOL bChosen =
                request.bOpenFileDialog ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
            if (!bChosen)
            {
                return FALSE;
            }
            const std::u16string strChosen = AfxFromWide(szFile, wcslen(szFile));
            if (AfxWin32PathFromSystem(strChosen, rstrPath))
            {
                return TRUE;
            }
            ShowUnwritableName(hOwner, strChosen);
            // Shown again where the user was, with the name cleared: it cannot be taken.
            const std::wstring strChosenWide(szFile);
            const size_t nSlash = strChosenWide.find_last_of(L"\\/");
            strFolder =
                nSlash == std::wstring::npos ? std::wstring() : strChosenWide.substr(0, nSlash + 1);
            strFile.clear();
        }
    }

    int RunMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                      UINT nType) override
    {
        const std::u16string strWideText = AfxToUtf16(strText);
        const std::u16string strWideCaption = AfxToUtf16(strCaption);
        return MessageBoxW(m_system.NativeOf(hOwner), AfxWide(strWideText), AfxWide(strWideCaption),
                           nType);
    }

    BOOL RunActionMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                             UINT nType, const std::string& strAction) override
    {
        // The system's box with OK and Cancel, whose Cancel button becomes the action's: its
        // label and its id (IDNO, which the box also ends on) are changed once the box has
        // set itself up (its WM_INITDIALOG has returned), before it shows. Esc and the close
        // box still give IDCANCEL, that is, OK.
        const std::u16string strWideAction = AfxToUtf16(strAction);
        g_pszAction = AfxWide(strWideAction);
        g_hActionHook =
            SetWindowsHookExW(WH_CALLWNDPROCRET, OnActionBoxMessage, nullptr, GetCurrentThreadId());
        const int nResult =
            RunMessageBox(hOwner, strText, strCaption,
                          (nType & ~(MB_TYPEMASK | MB_DEFMASK)) | MB_OKCANCEL | MB_DEFBUTTON1);
        if (g_hActionHook != nullptr)
        {
            UnhookWindowsHookEx(g_hActionHook);
        }
        g_hActionHook = nullptr;
        return nResult == IDNO;
    }

private:
    static LRESULT CALLBACK OnActionBoxMessage(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const HHOOK hHook = g_hActionHook;
        const auto* pMessage = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (nCode == HC_ACTION && pMessage->message == WM_INITDIALOG)
        {
            if (const HWND hButton = GetDlgItem(pMessage->hwnd, IDCANCEL))
            {
                SetWindowTextW(hButton, g_pszAction);
                SetWindowLongPtrW(hButton, GWLP_ID, IDNO);
            }
            UnhookWindowsHookEx(hHook);
            g_hActionHook = nullptr;
        }
        return CallNextHookEx(hHook, nCode, wParam, lParam);
    }

    // Tells that the chosen path has a character that the code page cannot hold. The path goes
    // into the text as UTF-16, so that the message shows it as the dialog did; the caption is
    // that of the window the dialog was opened for.
    static void ShowUnwritableName(HWND hOwner, const std::u16string& strPath)
    {
        std::u16string strText;
        LoadResourceString(AfxGetResourceImage(), AFX_IDP_NAME_NOT_IN_CODE_PAGE,
                           AfxResourceLanguage(), strText);
        const size_t nAt = strText.find(u"%1");
        if (nAt != std::u16string::npos)
        {
            strText.replace(nAt, 2, strPath);
        }
        wchar_t szCaption[256] = {};
        if (hOwner != nullptr)
        {
            GetWindowTextW(hOwner, szCaption, 256);
        }
        MessageBoxW(hOwner, AfxWide(strText), szCaption, MB_OK | MB_ICONEXCLAMATION);
    }

    CWin32WindowSystem& m_system;
};

}  // namespace

std::unique_ptr<ICommonDialogs> AfxCreateWin32CommonDialogs(CWin32WindowSystem& system)
{
    return std::make_unique<CWin32CommonDialogs>(system);
}
