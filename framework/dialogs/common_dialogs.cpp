/*
 * Chooses which ICommonDialogs shows a modal dialog and wraps message boxes so that their owner is
 * guarded while they run. The choice is made afresh on each call, so a replacement set through
 * g_pReplacement takes effect at the next box. Filter parsing is separate and touches no shared
 * state.
 */
#include "framework/dialogs/common_dialogs.h"

#include "framework/core/win_constants.h"
#include "framework/core/window_system.h"
#include "framework/dialogs/modal_owner.h"

namespace {

ICommonDialogs* g_pReplacement = nullptr;

}  // namespace

BOOL ICommonDialogs::RunActionMessageBox(HWND hOwner, const std::string& strText,
                                         const std::string& strCaption, UINT nType,
                                         const std::string&)
{
    // The fallback for systems without an action button: nType keeps its icon and other flags, but
    // its button bits give way to OK. The answer is always FALSE since the action was never
    // offered.
    RunMessageBox(hOwner, strText, strCaption, (nType & ~MB_TYPEMASK) | MB_OK);
    return FALSE;
}

ICommonDialogs* AfxSetCommonDialogs(ICommonDialogs* pDialogs)
{
    ICommonDialogs* pPrevious = g_pReplacement;
    g_pReplacement = pDialogs;
    return pPrevious;
}

ICommonDialogs& AfxGetCommonDialogs()
{
    if (g_pReplacement != nullptr)
    {
        return *g_pReplacement;
    }
    if (IWindowSystem* pSystem = AfxGetWindowSystem())
    {
        return pSystem->GetCommonDialogs();
    }
    return AfxGetStartupCommonDialogs();
}

int AfxShowMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                      UINT nType)
{
    // The guard must be a named local, so that it lasts until the box has closed and its result is
    // ready.
    CModalOwnerGuard guard(hOwner);
    return AfxGetCommonDialogs().RunMessageBox(hOwner, strText, strCaption, nType);
}

BOOL AfxShowActionMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                             UINT nType, const std::string& strAction)
{
    CModalOwnerGuard guard(hOwner);
    return AfxGetCommonDialogs().RunActionMessageBox(hOwner, strText, strCaption, nType, strAction);
}

std::vector<FileFilter> AfxParseFileFilter(const char* pszFilter)
{
    std::vector<FileFilter> vec;
    if (pszFilter == nullptr)
    {
        return vec;
    }
    std::string str(pszFilter);
    size_t nPos = 0;
    while (nPos < str.size())
    {
        size_t nBar1 = str.find('|', nPos);
        // An empty name ends the list, which is how the closing "||" of a filter text stops the
        // loop; a name without a bar is dropped.
        if (nBar1 == std::string::npos || nBar1 == nPos)
        {
            break;
        }
        size_t nBar2 = str.find('|', nBar1 + 1);
        // The last pattern may lack its closing bar: "Text|*.txt" still gives one pair.
        if (nBar2 == std::string::npos)
        {
            nBar2 = str.size();
        }
        vec.push_back(
            FileFilter{str.substr(nPos, nBar1 - nPos), str.substr(nBar1 + 1, nBar2 - nBar1 - 1)});
        nPos = nBar2 + 1;
    }
    return vec;
}
