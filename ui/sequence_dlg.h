#ifndef UI_SEQUENCE_DLG_H
#define UI_SEQUENCE_DLG_H

#include "framework/core/afx.h"
#include "res/resource.h"

// The position at which the minimised dialog draws its icon of cx x cy pixels: centred in
// rcClient, rounding half a pixel up, in signed arithmetic (a client area smaller than the icon
// gives a negative position).
POINT GetMinimizedIconOrigin(const RECT& rcClient, int cx, int cy);

// kovix's main dialog (template IDD_MAIN). The user chooses one numbered file, sees its base and
// digit count, may change the width and the order, and confirms with OK. The dialog does no
// file-system work: the caller presets m_nOrder and m_nDigit before DoModal and, after IDOK,
// reads m_strPath, m_strBase, m_nDigit and m_nOrder.
//
// The Open dialog opens by itself during OnInitDialog, while the window is still hidden, and
// again at each click on "...". Only a successful browse sets m_strPath; a path typed into the
// File box lands in m_strFile at OK and is never used.
class CSequenceDlg : public CDialog
{
public:
    explicit CSequenceDlg(CWnd* pParent = nullptr);
    ~CSequenceDlg() override;

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    CSpinButtonCtrl m_spinDigit;  // attached to IDC_DIGIT_SPIN by the first data exchange
    CString m_strBase;            // Base box: the chosen title up to its first digit
    CString m_strFile;            // File box: set to the chosen path by a browse, read at OK only
    int m_nOrder;                 // 0 "Asc", 1 "Desc", -1 neither checked
    int m_nDigit;                 // Digit box: the width, kMinDigitWidth..kMaxDigitWidth after OK
    HICON m_hIcon;                // shared resource icon IDR_MAINFRAME; never released
    CString m_strPath;            // the chosen file's trimmed path: what the pass works on
    CString m_strTitle;           // the chosen file's title from the last browse
    // A file handed over at start (the program's command line), set before DoModal: it is
    // taken as chosen in place of the first Open dialog. Empty: the Open dialog opens.
    CString m_strHandedFile;

protected:
    // Six steps, always in this order: the up-down wrapper, Base, File, order, Digit (integer),
    // Digit range kMinDigitWidth..kMaxDigitWidth (1..9). A failure at the last two leaves the
    // first ones already read.
    void DoDataExchange(CDataExchange* pDX) override;
    // Load exchange, About entry, icons, up-down range kMinDigitWidth..kMaxDigitWidth (1..9),
    // then the first Open dialog, or the handed-over file chosen without one.
    BOOL OnInitDialog() override;
    // "No Filename" without a chosen file, "The file has no number." when m_nDigit is 0 (the
    // member, not the box), otherwise the base's save exchange and EndDialog(IDOK).
    void OnOK() override;

    // IDM_ABOUTBOX (any command word whose value AND 0xFFF0 is 0x0010) opens the About box;
    // every other command goes to the default processing.
    void OnSysCommand(UINT nID, LPARAM lParam);
    // Draws the icon centred when minimised; otherwise the default processing.
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    // Runs the Open dialog; a chosen file replaces path, title, file text, base and width and
    // reloads every control (the radio buttons from m_nOrder). A cancel changes nothing.
    void OnBrowse();

private:
    // Takes strPathName (whose file name begins at strFileName) as the chosen file: path,
    // title, file text, base and width, then reloads every control.
    void ChooseFile(const CString& strPathName, const CString& strFileName);
};

#endif  // UI_SEQUENCE_DLG_H
