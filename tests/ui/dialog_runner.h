#ifndef TESTS_UI_DIALOG_RUNNER_H
#define TESTS_UI_DIALOG_RUNNER_H

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/afx.h"
#include "framework/core/code_page.h"
#include "framework/testing/hooks.h"
#include "framework/testing/scripted_dialogs.h"
#include "framework/testing/user_input.h"
#include "native_probe.h"
#include "test_folders.h"
#include "ui/sequence_dlg.h"

// Runs modal dialogs under a scripted set of common dialogs. The test's action runs once the
// dialog it is meant for has initialised; any other modal dialog (an About box the test did not
// ask for) is recorded and cancelled at once, and a dialog the action leaves open is ended with
// IDABORT and fails the test, so a test never waits for a user.
class CDialogRunner
{
public:
    CDialogRunner() = default;
    ~CDialogRunner() { AfxSetModalHook({}); }
    CDialogRunner(const CDialogRunner&) = delete;
    CDialogRunner& operator=(const CDialogRunner&) = delete;

    CScriptedCommonDialogs& Dialogs() { return m_scoped.m_dialogs; }

    // Acts on each modal dialog with template nIDTemplate as it is about to show.
    void OnDialog(UINT nIDTemplate, std::function<void(CDialog&)> act)
    {
        m_actions.push_back({nIDTemplate, std::move(act)});
        AfxSetModalHook([this](CDialog& dlg) { Dispatch(dlg); });
    }

    // Template ids of every modal dialog that ran, in order.
    std::vector<UINT> m_vecRan;

private:
    struct Action
    {
        UINT nIDTemplate;
        std::function<void(CDialog&)> act;
    };

    void Dispatch(CDialog& dlg)
    {
        m_vecRan.push_back(dlg.GetTemplateID());
        for (const Action& action : m_actions)
        {
            if (action.nIDTemplate == dlg.GetTemplateID())
            {
                action.act(dlg);
                if (!dlg.IsEnded())
                {
                    ADD_FAILURE() << "dialog " << dlg.GetTemplateID() << " was left open";
                    dlg.EndDialog(IDABORT);
                }
                return;
            }
        }
        dlg.EndDialog(IDCANCEL);
    }

    CScopedCommonDialogs m_scoped;
    std::vector<Action> m_actions;
};

inline std::string ItemText(const CWnd& dlg, int nID)
{
    CString str;
    dlg.GetDlgItemText(nID, str);
    return str.Str();
}

// A main dialog set up as the application sets it up: the main window, ascending, width 1.
class CPresetDlg : public CSequenceDlg
{
public:
    CPresetDlg()
    {
        AfxGetApp()->m_pMainWnd = this;
        m_nOrder = 0;
        m_nDigit = 1;
    }
    ~CPresetDlg() override
    {
        if (AfxGetApp()->m_pMainWnd == this)
        {
            AfxGetApp()->m_pMainWnd = nullptr;
        }
    }
};

#endif  // TESTS_UI_DIALOG_RUNNER_H
