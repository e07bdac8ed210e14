// The Open dialog and the message box on Win32: the system's own. The Open dialog is the ANSI
// one, whose names are bytes of the active code page, exactly as the program's paths are; its
// path buffer holds MAX_PATH (260) bytes with the terminating zero, and a longer choice makes
// it fail, which the framework takes as a cancel.
#include "framework/win32/win32_common_dialogs.h"

#include "framework/code_page.h"
#include "framework/win32/win32_text.h"
#include "framework/win32/win32_window_system.h"

#include <commdlg.h>

#include <cstring>
#include <string>

namespace {

class CWin32CommonDialogs : public ICommonDialogs
{
public:
    explicit CWin32CommonDialogs(CWin32WindowSystem& system)
        : m_system(system)
    {}

    BOOL RunFileDialog(const OpenFileRequest& request, std::string& rstrPath) override
    {
        // Pairs of name and patterns, each ended by a zero byte, the whole by another.
        std::string strFilter;
        for (const FileFilter& filter : request.vecFilters)
        {
            strFilter += filter.strName;
            strFilter.push_back('\0');
            strFilter += filter.strPatterns;
            strFilter.push_back('\0');
        }
        strFilter.push_back('\0');

        char szFile[MAX_PATH] = {};
        std::strncpy(szFile, request.strFileName.c_str(), sizeof szFile - 1);
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = m_system.NativeOf(request.hOwner);
        ofn.lpstrFilter = request.vecFilters.empty() ? nullptr : strFilter.c_str();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = szFile;
        ofn.nMaxFile = sizeof szFile;
        ofn.lpstrDefExt = request.strDefExt.empty() ? nullptr : request.strDefExt.c_str();
        ofn.Flags = static_cast<DWORD>(request.dwFlags) | OFN_EXPLORER;
        const BOOL bChosen =
            request.bOpenFileDialog ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
        if (!bChosen)
            return FALSE;
        rstrPath = szFile;
        return TRUE;
    }

    int RunMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                      UINT nType) override
    {
        const std::u16string strWideText = AfxToUtf16(strText);
        const std::u16string strWideCaption = AfxToUtf16(strCaption);
        return MessageBoxW(m_system.NativeOf(hOwner), AfxWide(strWideText), AfxWide(strWideCaption),
                           nType);
    }

private:
    CWin32WindowSystem& m_system;
};

}  // namespace

std::unique_ptr<ICommonDialogs> AfxCreateWin32CommonDialogs(CWin32WindowSystem& system)
{
    return std::make_unique<CWin32CommonDialogs>(system);
}
