#include "app/sequence_app.h"

#include "engine/message_catalogue.h"
#include "engine/pass_report.h"
#include "engine/sequence_pass.h"
#include "engine/undo_pass.h"
#include "framework/core/session_end.h"
#include "ui/pass_progress.h"
#include "ui/sequence_dlg.h"

CSequenceApp::CSequenceApp() = default;

CSequenceApp::~CSequenceApp() = default;

const MessageMap* CSequenceApp::GetThisMessageMap()
{
    static const MessageMap map{CWinApp::GetThisMessageMap(),
                                {MapCommand(ID_HELP, &CWinApp::OnHelp)}};
    return &map;
}

const MessageMap* CSequenceApp::GetMessageMap() const { return GetThisMessageMap(); }

SequenceReport
CSequenceApp::RunWithJournal(const std::function<SequenceReport(const SequenceOptions&)>& fnPass)
{
    const JournalPlace* pJournal = m_journalPlace.strRoot.empty() ? nullptr : &m_journalPlace;
    // A logout or a kill while the files move stops the pass as Cancel does, and once the
    // files take their new names lets it finish; the caller then ends the program.
    CSessionEndWatch watch(
        Translate("kovix is renaming files. Wait until it has put every file in place."));
    return RunPassWithProgress(
        [&fnPass, pJournal](const SequenceOptions& options) {
            SequenceOptions withJournal = options;
            withJournal.pJournal = pJournal;
            return fnPass(withJournal);
        },
        m_progressDelay);
}

void CSequenceApp::ReportPass(const SequenceRequest& request, const SequenceReport& report)
{
    std::string strMessage = FormatPassReport(request, report, kMessageBoxNameLimit);
    const std::string strNothing = FormatNothingFound(request, report);
    if (!strNothing.empty())
    {
        strMessage += (strMessage.empty() ? "" : "\n\n") + strNothing;
    }
    if (strMessage.empty())
    {
        strMessage = FormatRenamed(request, report);
    }
    if (strMessage.empty())
    {
        return;
    }
    // The main dialog is gone by now, so the message box has no owner; its caption is the
    // program's own, like the dialog's checks.
    const bool bTrouble = PassReportIsTrouble(report);
    const UINT nIcon = bTrouble ? MB_ICONERROR : MB_ICONINFORMATION;
    // Only a renaming that the journal holds can be undone.
    const bool bUndoable = !bTrouble && !report.bUndo && report.nRenamed > 0 &&
                           report.eJournal == PassReason::None && !m_journalPlace.strRoot.empty();
    if (!bUndoable)
    {
        AfxShowMessageBox(nullptr, strMessage, "kovix", MB_OK | nIcon);
        return;
    }
    if (AfxShowActionMessageBox(nullptr, strMessage, "kovix", nIcon, Translate("&Undo")))
    {
        UndoRenaming(request, report.strFolder);
    }
}

void CSequenceApp::UndoRenaming(const SequenceRequest& request, const std::string& strFolder)
{
    const SequenceReport report = RunWithJournal([&strFolder](const SequenceOptions& options) {
        return UndoLastRenaming(strFolder, options);
    });
    if (AfxIsSessionEnding())
    {
        AfxEndForSessionEnd();
        return;
    }
    std::string strMessage = FormatPassReport(request, report, kMessageBoxNameLimit);
    if (strMessage.empty())
    {
        strMessage = FormatRenamed(request, report);
    }
    const UINT nIcon = PassReportIsTrouble(report) ? MB_ICONERROR : MB_ICONINFORMATION;
    AfxShowMessageBox(nullptr, strMessage, "kovix", MB_OK | nIcon);
}

BOOL CSequenceApp::InitInstance()
{
    Enable3dControlsStatic();

    CSequenceDlg dlg;
    m_pMainWnd = &dlg;
    dlg.m_nOrder = 0;
    dlg.m_nDigit = 1;
    dlg.m_strHandedFile = m_strHandedFile;

    if (dlg.DoModal() == IDOK)
    {
        SequenceRequest request;
        request.strPath = dlg.m_strPath.Str();
        request.strBase = dlg.m_strBase.Str();
        request.nWidth = dlg.m_nDigit;
        request.bDescending = dlg.m_nOrder != 0;
        // The pass runs on a thread of its own; a long one shows the progress window.
        const SequenceReport report = RunWithJournal([&request](const SequenceOptions& options) {
            return RunSequencePass(request, options);
        });
        if (AfxIsSessionEnding())
        {
            AfxEndForSessionEnd();
        }
        else
        {
            ReportPass(request, report);
        }
    }

    // The framework clears the main-window reference when the dialog's window is destroyed; a
    // dialog whose window was never created (DoModal gave -1) leaves it to us, and it must not
    // outlive the dialog object.
    if (m_pMainWnd == &dlg)
    {
        m_pMainWnd = nullptr;
    }
    return FALSE;
}
