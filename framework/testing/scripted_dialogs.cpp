/*
 * Answers the framework's dialogs from a test's script instead of showing them. File dialogs use
 * up m_queue from the front; both kinds of message box go through Record, which stores the box and
 * runs m_onMessageBox before the answer is returned. The scoped class swaps such a set in and
 * later restores the former one.
 */
#include "framework/testing/scripted_dialogs.h"

#include "framework/core/window_system.h"

void CScriptedCommonDialogs::QueueOpenFile(const std::string& strPath)
{
    m_queue.emplace_back(strPath);
}

void CScriptedCommonDialogs::QueueOpenCancel() { m_queue.emplace_back(std::nullopt); }

BOOL CScriptedCommonDialogs::RunFileDialog(const OpenFileRequest& request, std::string& rstrPath)
{
    RecordedOpenDialog record;
    record.request = request;
    IWindowSystem* pSystem = AfxGetWindowSystem();
    record.bOwnerDisabled = request.hOwner != nullptr && pSystem != nullptr &&
                            !pSystem->IsWindowEnabled(request.hOwner);
    m_openDialogs.push_back(record);
    if (m_queue.empty())
    {
        return FALSE;
    }
    // Taken by value, because pop_front destroys the queued element.
    std::optional<std::string> answer = m_queue.front();
    m_queue.pop_front();
    if (!answer)
    {
        // On Cancel, rstrPath keeps what the caller had in it.
        return FALSE;
    }
    rstrPath = *answer;
    return TRUE;
}

int CScriptedCommonDialogs::RunMessageBox(HWND hOwner, const std::string& strText,
                                          const std::string& strCaption, UINT nType)
{
    Record(hOwner, strText, strCaption, nType, std::string());
    return IDOK;
}

BOOL CScriptedCommonDialogs::RunActionMessageBox(HWND hOwner, const std::string& strText,
                                                 const std::string& strCaption, UINT nType,
                                                 const std::string& strAction)
{
    Record(hOwner, strText, strCaption, nType, strAction);
    // Read after Record has run the callback, so the callback can still set the answer for this
    // very box.
    return m_bChooseAction ? TRUE : FALSE;
}

void CScriptedCommonDialogs::Record(HWND hOwner, const std::string& strText,
                                    const std::string& strCaption, UINT nType,
                                    const std::string& strAction)
{
    RecordedMessageBox record;
    record.strText = strText;
    record.strCaption = strCaption;
    record.nType = nType;
    record.hOwner = hOwner;
    record.strAction = strAction;
    IWindowSystem* pSystem = AfxGetWindowSystem();
    record.bOwnerDisabled =
        hOwner != nullptr && pSystem != nullptr && !pSystem->IsWindowEnabled(hOwner);
    m_messages.push_back(record);
    if (m_onMessageBox)
    {
        m_onMessageBox(m_messages.back());
    }
}

// m_dialogs is declared before m_pPrevious and is therefore already constructed when its address
// is handed over.
CScopedCommonDialogs::CScopedCommonDialogs()
    : m_pPrevious(AfxSetCommonDialogs(&m_dialogs))
{}

CScopedCommonDialogs::~CScopedCommonDialogs() { AfxSetCommonDialogs(m_pPrevious); }
