#include "framework/testing/hooks.h"

#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"
#include "framework/dialogs/dialog.h"

#include <cstdio>
#include <utility>

void AfxSetModalHook(std::function<void(CDialog&)> hook)
{
    if (!hook)
    {
        AfxModalHook() = nullptr;
        return;
    }
    // A script that returns with the dialog still open (a failed assertion returns early, for
    // one) would leave the modal loop waiting for input that never comes; such a dialog is
    // ended with IDCANCEL and the omission is said on the error stream.
    AfxModalHook() = [hook = std::move(hook)](CDialog& dlg) {
        hook(dlg);
        if (!dlg.IsEnded() && dlg.m_hWnd != nullptr)
        {
            std::fprintf(stderr,
                         "modal hook returned with dialog %u still open; ending it with IDCANCEL\n",
                         dlg.GetTemplateID());
            dlg.EndDialog(IDCANCEL);
        }
    };
}

void AfxRunDialogLoop(CDialog& dlg)
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem != nullptr && !dlg.IsEnded() && dlg.m_hWnd != nullptr)
    {
        pSystem->RunModalLoop(dlg.m_hWnd);
    }
}

void AfxSetPopupMenuHook(std::function<void(CMenu&)> hook) { AfxPopupMenuHook() = std::move(hook); }

void AfxSetDrawIconHook(std::function<void(HWND, int, int, HICON)> hook)
{
    AfxDrawIconHook() = std::move(hook);
}
