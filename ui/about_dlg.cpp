/*
 * Gives the About box an empty message map chained to CDialog's, so the base class handles its
 * messages.
 */
#include "ui/about_dlg.h"

CAboutDlg::CAboutDlg()
    : CDialog(IDD_ABOUTBOX)
{}

CAboutDlg::~CAboutDlg() = default;

const MessageMap* CAboutDlg::GetThisMessageMap()
{
    static const MessageMap map{CDialog::GetThisMessageMap(), {}};
    return &map;
}

const MessageMap* CAboutDlg::GetMessageMap() const { return GetThisMessageMap(); }

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
