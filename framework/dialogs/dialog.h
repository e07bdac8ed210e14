// CDialog: a modal dialog built from a dialog template of the program's resources.
#ifndef FRAMEWORK_DIALOGS_DIALOG_H
#define FRAMEWORK_DIALOGS_DIALOG_H

#include "framework/core/wnd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct DialogTemplate;

class CDialog : public CWnd
{
public:
    // nIDTemplate names an RT_DIALOG resource. With no parent window, the modal dialog's owner
    // is the application's main window (unless that is this dialog).
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    // Uses the template in pData (either layout, copied) instead of resource nIDTemplate.
    // Returns FALSE, leaving the dialog as it was, when the bytes are not a template.
    BOOL InitModalIndirect(const void* pData, size_t nSize, CWnd* pParentWnd = nullptr);

    // Creates the dialog hidden, initialises it (OnInitDialog), positions it, shows it and runs
    // its modal loop; the owner is disabled meanwhile and enabled and activated again at the end.
    // Returns the code given to EndDialog, or -1 when the template is missing or malformed or
    // the window system has not started. The window is destroyed before DoModal returns; a
    // main window pointer (CWinApp::m_pMainWnd) that designates this dialog is then cleared.
    virtual INT_PTR DoModal();
    // Ends the modal loop with nResult once the current message has been handled. May be
    // called during OnInitDialog: the dialog then never shows.
    void EndDialog(int nResult);

    // WM_INITDIALOG: runs the load exchange (UpdateData(FALSE)) and returns TRUE, which gives
    // the focus to the first tab stop. A result of FALSE keeps the focus where the handler put it.
    virtual BOOL OnInitDialog();
    // IDOK: the save exchange; EndDialog(IDOK) only when it succeeded.
    virtual void OnOK();
    // IDCANCEL (the Cancel button, Esc, the close box): EndDialog(IDCANCEL), no exchange.
    virtual void OnCancel();

    // A dialog routes a command that its map does not take to the application object.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT GetTemplateID() const { return m_nIDTemplate; }
    // TRUE once EndDialog was called during the current modal run.
    BOOL IsEnded() const { return m_bEnded; }
    int GetModalResult() const { return m_nModalResult; }

protected:
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    bool CreateModalWindow(const DialogTemplate& tmpl, HWND hOwner);

    std::vector<uint8_t> m_vecIndirectTemplate;
    bool m_bModalRunning = false;
    bool m_bEnded = false;
    int m_nModalResult = -1;
};

#endif  // FRAMEWORK_DIALOGS_DIALOG_H
