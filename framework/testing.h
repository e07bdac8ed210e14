// Test support: a scripted replacement of the common dialogs, a hook into every modal dialog,
// and helpers that act on a dialog as the user would. Library kovix_framework_testing.
#ifndef FRAMEWORK_TESTING_H
#define FRAMEWORK_TESTING_H

#include "framework/common_dialogs.h"
#include "framework/cstring.h"
#include "framework/win_types.h"
#include "framework/window_system.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDialog;
class CMenu;
class CWnd;

struct RecordedMessageBox
{
    std::string strText;
    std::string strCaption;
    UINT nType = 0;              // the MB_ flags after the framework added its default icon
    BOOL bOwnerDisabled = FALSE; // the owner window was disabled while the box was open
    HWND hOwner = nullptr;
};

struct RecordedOpenDialog
{
    OpenFileRequest request;
    BOOL bOwnerDisabled = FALSE;
};

// Answers Open dialogs from a queue (an empty queue answers Cancel) and records every message
// box, which answers IDOK at once. Install it with AfxSetCommonDialogs or CScopedCommonDialogs.
class CScriptedCommonDialogs : public ICommonDialogs
{
public:
    void QueueOpenFile(const std::string& strPath);
    void QueueOpenCancel();

    BOOL GetOpenFileName(const OpenFileRequest& request, std::string& rstrPath) override;
    int MessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                   UINT nType) override;

    std::vector<RecordedMessageBox> m_messages;
    std::vector<RecordedOpenDialog> m_openDialogs;
    // Called while each message box is "open", after it has been recorded.
    std::function<void(const RecordedMessageBox&)> m_onMessageBox;

private:
    std::deque<std::optional<std::string>> m_queue;
};

// Installs a scripted set of common dialogs for its lifetime.
class CScopedCommonDialogs
{
public:
    CScopedCommonDialogs();
    ~CScopedCommonDialogs();
    CScopedCommonDialogs(const CScopedCommonDialogs&) = delete;
    CScopedCommonDialogs& operator=(const CScopedCommonDialogs&) = delete;

    CScriptedCommonDialogs m_dialogs;

private:
    ICommonDialogs* m_pPrevious;
};

// Called each time a modal dialog has finished its initialisation, been placed and shown (the
// focus in its first tab stop unless OnInitDialog put it elsewhere), and is about to run its
// loop. The hook may act on the dialog synchronously (set control texts, click buttons, which
// may open nested modal dialogs that call the hook again); when it has ended the dialog, the
// modal loop returns at once. A hook that returns with the dialog still open has it ended with
// IDCANCEL (and a line on the error stream), so a script that stops early never leaves a test
// waiting. An empty function removes the hook.
void AfxSetModalHook(std::function<void(CDialog&)> hook);

// Called while a popup menu (the system menu) is open, before the user has chosen anything.
// The hook may press keys into it (AfxPressKey with a null window): an item's mnemonic
// chooses that item. When the hook returns with the menu still open, the menu is closed without
// a choice. The menu object is the window's own, with its items' states as shown.
void AfxSetPopupMenuHook(std::function<void(CMenu&)> hook);

// Called by every CDC::DrawIcon with a device context and icon, before it draws: the painted
// window (nullptr for another context), the position and the icon. An empty function removes it.
void AfxSetDrawIconHook(std::function<void(HWND hWnd, int x, int y, HICON hIcon)> hook);

// Clicks control nID of pDlg as the user would: nothing when it is disabled; an auto radio
// button becomes checked (and the others of its group unchecked) first; then the dialog gets
// WM_COMMAND with BN_CLICKED.
void AfxClickButton(CWnd* pDlg, int nID);

// Presses and releases a key as the user would, through the window system: into pWnd (its
// focused control when pWnd is a dialog), or into the open popup menu when pWnd is nullptr.
// nVirtKey is a VK_ code or an upper-case letter or digit; nModifiers is AFX_KEY_ flags.
void AfxPressKey(CWnd* pWnd, UINT nVirtKey, UINT nModifiers = 0);

// Types text into an edit control as the user would, one character at a time (ES_NUMBER
// refuses what is not a digit).
void AfxTypeText(CWnd* pEdit, const char* pszText);

#endif
