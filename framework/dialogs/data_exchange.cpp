/*
 * Moves values between a dialog's controls and C++ variables, in the direction m_bSaveAndValidate
 * gives. The DDX_ routines get their control through CDataExchange, which remembers the last one
 * prepared and whether it is an edit box. When a save finds bad input, the message is shown first,
 * then Fail puts the focus on that remembered control and throws CUserException. The exception
 * cuts the exchange short, so variables saved before it keep their new values and later ones are
 * not reached. A missing control, or one that already has another object, raises a standard
 * exception instead.
 */
#include "framework/dialogs/data_exchange.h"

#include "framework/core/winapp.h"
#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"
#include "framework/core/wnd.h"

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The framework's validation message, owned by the dialog being exchanged.
void ReportFailure(CDataExchange* pDX, const CString& strPrompt, UINT nIDPrompt)
{
    if (CWinApp* pApp = AfxGetApp())
    {
        pApp->DoMessageBox(strPrompt, MB_ICONEXCLAMATION, nIDPrompt, pDX->m_pDlgWnd);
    }
    else
    {
        pDX->m_pDlgWnd->MessageBox(strPrompt, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    }
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd)
{}

// Throws rather than returning null, so callers use the result unchecked. The edit flag is reset
// here because the previous control may have been an edit box; PrepareEditCtrl sets it again
// afterwards.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* pCtrl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (pCtrl == nullptr)
    {
        throw std::invalid_argument("data exchange: the dialog has no control " +
                                    std::to_string(nIDC));
    }
    m_hWndLastControl = pCtrl->m_hWnd;
    m_bEditLastControl = FALSE;
    return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

// Does not return: callers rely on the throw to leave the exchange. The registry lookup keeps the
// focus from going to a control whose window has gone since it was prepared.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl != nullptr &&
        AfxFindWindowRecord(m_hWndLastControl) != nullptr)
    {
        IWindowSystem* pSystem = AfxGetWindowSystem();
        if (pSystem != nullptr)
        {
            pSystem->SetFocus(m_hWndLastControl);
            if (m_bEditLastControl)
            {
                pSystem->SelectAllText(m_hWndLastControl);
            }
        }
    }
    throw CUserException();
}

// Reads an optional sign and decimal digits with blanks around them. Numbers out of range are
// clamped to INT_MIN or INT_MAX rather than refused, and rnValue is left alone when the result is
// FALSE.
BOOL AfxParseDialogInt(const char* pszText, int& rnValue)
{
    std::string str(pszText ? pszText : "");
    // Characters past the 31st are ignored.
    if (str.size() > 31)
    {
        str.resize(31);
    }
    const char* p = str.c_str();
    while (IsBlank(*p))
    {
        ++p;
    }
    const char chFirst = *p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
    {
        bNegative = *p == '-';
        ++p;
    }
    long long nValue = 0;
    bool bSaturated = false;
    while (*p >= '0' && *p <= '9')
    {
        if (!bSaturated)
        {
            nValue = nValue * 10 + (*p - '0');
            // The limit is one above INT_MAX so that -2147483648 passes unclamped. After
            // saturation the digits are still consumed, without being added, so nValue cannot
            // overflow and the check for trailing text still works.
            if (nValue > static_cast<long long>(INT_MAX) + 1)
            {
                bSaturated = true;
            }
        }
        ++p;
    }
    while (IsBlank(*p))
    {
        ++p;
    }
    if (*p != '\0')
    {
        return FALSE;
    }
    long long nSigned = bNegative ? -nValue : nValue;
    if (bSaturated || nSigned > INT_MAX)
    {
        nSigned = bNegative ? INT_MIN : INT_MAX;
    }
    if (nSigned < INT_MIN)
    {
        nSigned = INT_MIN;
    }
    // A zero counts only if the first character after the blanks is '0'. This refuses empty text
    // and a lone "-", which also arrive here as zero, and "+0" with them.
    if (nSigned == 0 && chFirst != '0')
    {
        return FALSE;
    }
    rnValue = static_cast<int>(nSigned);
    return TRUE;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An exchange runs many times over a dialog's life; only the first one attaches the object.
    if (rControl.m_hWnd != nullptr)
    {
        return;
    }
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!rControl.Attach(hWnd))
    {
        throw std::logic_error("data exchange: control " + std::to_string(nIDC) +
                               " already has an object");
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    CWnd* pCtrl = CWnd::FromHandle(hWnd);
    if (pDX->m_bSaveAndValidate)
    {
        pCtrl->GetWindowText(value);
    }
    else
    {
        pCtrl->SetWindowText(value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    CWnd* pCtrl = CWnd::FromHandle(hWnd);
    if (pDX->m_bSaveAndValidate)
    {
        CString strText;
        pCtrl->GetWindowText(strText);
        // On failure value keeps its old number, and Fail throws before anything else is
        // exchanged.
        if (!AfxParseDialogInt(strText, value))
        {
            CString strPrompt;
            strPrompt.LoadString(AFX_IDP_PARSE_INT);
            ReportFailure(pDX, strPrompt, AFX_IDP_PARSE_INT);
            pDX->Fail();
        }
    }
    else
    {
        // The longest text, "-2147483648", needs 12 bytes with its terminator.
        char sz[16];
        std::snprintf(sz, sizeof sz, "%d", value);
        pCtrl->SetWindowText(sz);
    }
}

// Maps a radio group to the zero-based position of its checked button, starting at nIDC. Only
// radio buttons are counted: in a group of radio, label, radio, checking the last one saves 1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hFirst = pDX->PrepareCtrl(nIDC);
    IWindowSystem* pSystem = AfxGetWindowSystem();
    WindowRecord* pFirst = AfxFindWindowRecord(hFirst);
    WindowRecord* pDlg = AfxFindWindowRecord(pFirst->hParent);
    if (pSystem == nullptr || pDlg == nullptr)
    {
        return;
    }
    // Stays -1 when no button of the group is checked; loading -1 in turn clears them all, since
    // no index matches it.
    if (pDX->m_bSaveAndValidate)
    {
        value = -1;
    }
    const std::vector<HWND>& vec = pDlg->vecChildren;
    size_t nStart = 0;
    while (nStart < vec.size() && vec[nStart] != hFirst)
    {
        ++nStart;
    }
    int nIndex = 0;
    for (size_t i = nStart; i < vec.size(); ++i)
    {
        WindowRecord* pCtrl = AfxFindWindowRecord(vec[i]);
        // WS_GROUP on a later control starts the next group. The first button is exempt, as it
        // normally carries the style itself.
        if (i > nStart && (pCtrl->dwStyle & WS_GROUP))
        {
            break;
        }
        if (pCtrl->kind != WindowKind::RadioButton)
        {
            continue;
        }
        if (pDX->m_bSaveAndValidate)
        {
            if (pSystem->GetCheck(vec[i]))
            {
                value = nIndex;
            }
        }
        else
        {
            pSystem->SetCheck(vec[i], nIndex == value);
        }
        ++nIndex;
    }
}

// Call it right after the DDX_Text of the same control, because Fail puts the focus on whichever
// control was prepared last. Both limits are allowed values. Loading is not checked, and a refused
// number has already been stored in the caller's variable by DDX_Text.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int nMin, int nMax)
{
    if (!pDX->m_bSaveAndValidate || (value >= nMin && value <= nMax))
    {
        return;
    }
    char szMin[16], szMax[16];
    std::snprintf(szMin, sizeof szMin, "%d", nMin);
    std::snprintf(szMax, sizeof szMax, "%d", nMax);
    CString strPrompt;
    AfxFormatString2(strPrompt, AFX_IDP_PARSE_INT_RANGE, szMin, szMax);
    ReportFailure(pDX, strPrompt, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}
