/*
 * Runs the main dialog from choosing a file to confirming it. A file arrives either from the Open
 * dialog or from m_strHandedFile, and both ways meet in ChooseFile, which fills the members from
 * the file's analysis and loads them into the controls. OK first tests the members, then leaves
 * reading the controls to the base class. The rest serves the window itself: its About entry and
 * its minimised icon.
 */
#include "ui/sequence_dlg.h"

#include "engine/message_catalogue.h"
#include "engine/naming.h"
#include "framework/core/path_names.h"
#include "ui/about_dlg.h"

// The added 1 rounds an odd remainder up: a client width of 37 with a 32-pixel icon gives (37 - 32
// + 1) / 2 = 3.
POINT GetMinimizedIconOrigin(const RECT& rcClient, int cx, int cy)
{
    POINT pt;
    pt.x = (rcClient.right - rcClient.left - cx + 1) / 2;
    pt.y = (rcClient.bottom - rcClient.top - cy + 1) / 2;
    return pt;
}

CSequenceDlg::CSequenceDlg(CWnd* pParent)
    : CDialog(IDD_MAIN, pParent)
    , m_nOrder(-1)
    , m_nDigit(-1)
    , m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME))
{}

CSequenceDlg::~CSequenceDlg() = default;

const MessageMap* CSequenceDlg::GetThisMessageMap()
{
    static const MessageMap map{CDialog::GetThisMessageMap(),
                                {MapWmSysCommand(&CSequenceDlg::OnSysCommand),
                                 MapWmPaint(&CSequenceDlg::OnPaint),
                                 MapWmQueryDragIcon(&CSequenceDlg::OnQueryDragIcon),
                                 MapBnClicked(IDC_BROWSE, &CSequenceDlg::OnBrowse)}};
    return &map;
}

const MessageMap* CSequenceDlg::GetMessageMap() const { return GetThisMessageMap(); }

// Serves both directions: ChooseFile loads the controls from the members through it, and OK reads
// them back.
void CSequenceDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DIGIT_SPIN, m_spinDigit);
    DDX_Text(pDX, IDC_BASE, m_strBase);
    DDX_Text(pDX, IDC_FILE, m_strFile);
    DDX_Radio(pDX, IDC_ASC, m_nOrder);
    DDX_Text(pDX, IDC_DIGIT, m_nDigit);
    DDV_MinMaxInt(pDX, m_nDigit, kMinDigitWidth, kMaxDigitWidth);
}

BOOL CSequenceDlg::OnInitDialog()
{
    // Must come first: its load exchange attaches m_spinDigit, which SetRange needs below.
    CDialog::OnInitDialog();

    // The About entry goes at the end of the system menu, after a separator; both or neither.
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr)
    {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty())
        {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // The arrows stop at the widths OK accepts.
    m_spinDigit.SetRange(kMinDigitWidth, kMaxDigitWidth);

    if (m_strHandedFile.IsEmpty())
    {
        OnBrowse();
    }
    else
    {
        const std::string strPath = m_strHandedFile.Str();
        // The name is cut from the path itself: for /tmp/a01.txt the offset is 5, which leaves
        // a01.txt.
        ChooseFile(m_strHandedFile, strPath.substr(AfxFileNameOffset(strPath)));
    }
    return TRUE;
}

void CSequenceDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The system uses the low four bits of a command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX)
    {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    }
    else
    {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CSequenceDlg::OnPaint()
{
    if (IsIconic())
    {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        const POINT pt = GetMinimizedIconOrigin(rect, cxIcon, cyIcon);
        dc.DrawIcon(pt.x, pt.y, m_hIcon);
    }
    else
    {
        Default();
    }
}

HCURSOR CSequenceDlg::OnQueryDragIcon() { return m_hIcon; }

void CSequenceDlg::OnBrowse()
{
    CFileDialog dlgFile(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        Translate("All Files|*.*||"), nullptr);
    if (dlgFile.DoModal() != IDOK)
    {
        return;
    }

    ChooseFile(dlgFile.GetPathName(), dlgFile.GetFileName());
}

void CSequenceDlg::ChooseFile(const CString& strPathName, const CString& strFileName)
{
    const FileAnalysis analysis = AnalyzeChosenFile(strPathName.Str(), strFileName.Str());
    m_strTitle = analysis.strTitle;
    m_strPath = analysis.strPath;
    m_strFile = analysis.strPath;
    m_nDigit = analysis.nDigits;
    m_strBase = analysis.strBase;

    // Nothing is saved from the controls beforehand, so an unsaved choice is lost: Desc clicked
    // while m_nOrder is 0 turns back to Asc.
    UpdateData(FALSE);
}

void CSequenceDlg::OnOK()
{
    if (m_strPath.IsEmpty())
    {
        MessageBox(Translate("No Filename"), "kovix", MB_ICONERROR);
        return;
    }
    // Typing a width does not get past this while m_nDigit is 0, because the Digit box is read
    // only by the base's OnOK below.
    if (m_nDigit == 0)
    {
        MessageBox(Translate("The file has no number."), "kovix", MB_ICONERROR);
        return;
    }
    CDialog::OnOK();
}
