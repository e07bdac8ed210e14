// The common dialogs before the window system has started, on POSIX: a message box is a line
// on the error stream, an Open dialog is cancelled.
#include "framework/dialogs/common_dialogs.h"

#include "framework/core/win_constants.h"

#include <cstdio>

namespace {

class CConsoleCommonDialogs : public ICommonDialogs
{
public:
    BOOL RunFileDialog(const OpenFileRequest&, std::string&) override { return FALSE; }
    int RunMessageBox(HWND, const std::string& strText, const std::string& strCaption,
                      UINT) override
    {
        std::fprintf(stderr, "%s: %s\n", strCaption.c_str(), strText.c_str());
        return IDOK;
    }
};

}  // namespace

ICommonDialogs& AfxGetStartupCommonDialogs()
{
    static CConsoleCommonDialogs s_console;
    return s_console;
}
