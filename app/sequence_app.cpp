#include "app/sequence_app.h"

#include "engine/pass_report.h"
#include "engine/sequence_pass.h"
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
        return;
    }
    // The main dialog is gone by now, so the message box has no owner; its caption is the
    // program's own, like the dialog's checks.
    const UINT nIcon = PassReportIsTrouble(report) ? MB_ICONERROR : MB_ICONINFORMATION;
    AfxGetCommonDialogs().RunMessageBox(nullptr, strMessage, "kovix", MB_OK | nIcon);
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
        const SequenceReport report = RunPassWithProgress(
            [&request](const SequenceOptions& options) {
                return RunSequencePass(request, options);
            },
            m_progressDelay);
        ReportPass(request, report);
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
