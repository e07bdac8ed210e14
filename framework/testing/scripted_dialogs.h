// A scripted replacement of the common dialogs for tests: Open dialogs answered from a queue,
// message boxes recorded. Library kovix_framework_testing.
#ifndef FRAMEWORK_TESTING_SCRIPTED_DIALOGS_H
#define FRAMEWORK_TESTING_SCRIPTED_DIALOGS_H

#include "framework/core/win_types.h"
#include "framework/dialogs/common_dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RecordedMessageBox
{
    std::string strText;
    std::string strCaption;
    UINT nType = 0;               // the MB_ flags after the framework added its default icon
    BOOL bOwnerDisabled = FALSE;  // the owner window was disabled while the box was open
    HWND hOwner = nullptr;
    std::string strAction;  // the action button's label; empty for a box without one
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

    BOOL RunFileDialog(const OpenFileRequest& request, std::string& rstrPath) override;
    int RunMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                      UINT nType) override;
    // Recorded like a message box, with its action's label; answers m_bChooseAction.
    BOOL RunActionMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                             UINT nType, const std::string& strAction) override;

    std::vector<RecordedMessageBox> m_messages;
    std::vector<RecordedOpenDialog> m_openDialogs;
    // Called while each message box is "open", after it has been recorded.
    std::function<void(const RecordedMessageBox&)> m_onMessageBox;
    // Whether a box with an action button is closed with that button.
    bool m_bChooseAction = false;

private:
    void Record(HWND hOwner, const std::string& strText, const std::string& strCaption, UINT nType,
                const std::string& strAction);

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

#endif  // FRAMEWORK_TESTING_SCRIPTED_DIALOGS_H
