// The common dialogs before the window system has started, on Windows: a program has no console
// to write to, so a message box is the system's own (with no owner); an Open dialog is
// cancelled.
#include "framework/dialogs/common_dialogs.h"

#include "framework/core/code_page.h"

#include <windows.h>

namespace {

class CStartupCommonDialogs : public ICommonDialogs
{
public:
    BOOL RunFileDialog(const OpenFileRequest&, std::string&) override { return FALSE; }
    int RunMessageBox(HWND, const std::string& strText, const std::string& strCaption,
                      UINT nType) override
    {
        const std::u16string strWideText = AfxToUtf16(strText);
        const std::u16string strWideCaption = AfxToUtf16(strCaption);
        return MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(strWideText.c_str()),
                           reinterpret_cast<const wchar_t*>(strWideCaption.c_str()),
                           nType | MB_SETFOREGROUND);
    }
};

}  // namespace

ICommonDialogs& AfxGetStartupCommonDialogs()
{
    static CStartupCommonDialogs s_dialogs;
    return s_dialogs;
}
