// Data exchange between a dialog's members and its controls, and validation.
//
// DoDataExchange runs its DDX_/DDV_ calls in order, in one direction. On save, the first call
// that refuses a value shows its message, gives the focus to the control at fault (selecting the
// whole text of an edit box) and ends the exchange through Fail(), which throws CUserException;
// UpdateData catches it and returns FALSE. Members exchanged before that point keep their new
// values.
#ifndef FRAMEWORK_DIALOGS_DATA_EXCHANGE_H
#define FRAMEWORK_DIALOGS_DATA_EXCHANGE_H

#include "framework/core/cstring.h"
#include "framework/core/win_types.h"

#include <exception>

class CWnd;

// Thrown by CDataExchange::Fail after the user has been told; carries no message of its own.
class CUserException : public std::exception
{
public:
    const char* what() const noexcept override { return "data exchange failed"; }
};

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;  // TRUE: controls to members, with validation
    CWnd* m_pDlgWnd;

    // The window of control nIDC, remembered as the control that a failure refers to. Throws
    // (after a message) when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    // The same for an edit box: a failure also selects its whole text.
    HWND PrepareEditCtrl(int nIDC);
    // Ends a save exchange that refused a value: focus to the last prepared control, its text
    // selected when it is an edit box, then throws CUserException.
    [[noreturn]] void Fail();

    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Attaches rControl to control nIDC on the first exchange (either direction); later
// exchanges leave it as it is.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Load: the control shows value. Save: value gets the control's whole text.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Load: the control shows value in decimal ("%d"). Save: the control's text by
// AfxParseDialogInt; a refused text leaves value unchanged and fails with AFX_IDP_PARSE_INT.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first radio button of a group (the controls from it up to the next WS_GROUP
// control, or the end). Load: checks the button whose index in the group equals value and
// unchecks the others (none is checked for -1 or an index out of range). Save: value gets the
// index of the checked button, or -1 when none is.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Save only: a value below nMin or above nMax fails with AFX_IDP_PARSE_INT_RANGE, "%1" and
// "%2" replaced by nMin and nMax in decimal. Load: nothing is checked.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int nMin, int nMax);

// The integer rule of the text-to-int exchange. Reads at most the first 31 bytes of pszText;
// accepts them when, after leading spaces and tabs, there follow an optional '+' or '-',
// decimal digits, and then nothing but spaces and tabs. A value of 0 is accepted only when the
// first byte after the leading blanks is '0' (so "", "  ", "+0", "-0", "+" and "-" are
// refused). A number beyond the 32-bit range reads as INT_MAX or INT_MIN. Returns FALSE and
// leaves rnValue unchanged for a refused text.
BOOL AfxParseDialogInt(const char* pszText, int& rnValue);

#endif  // FRAMEWORK_DIALOGS_DATA_EXCHANGE_H
