/*
 * Runs a modal dialog from template to result code. DoModal parses the template, has
 * CreateModalWindow build the records and windows, sends WM_INITDIALOG, places and shows the
 * dialog, and then stays in the window system's modal loop. Handlers end the run through
 * EndDialog, which stores the result, sets m_bEnded and asks the loop to stop. Since a handler may
 * end the run or destroy the window, DoModal tests m_bEnded and m_hWnd again between steps. The
 * window itself goes when DoModal's scope objects unwind.
 */
#include "framework/dialogs/dialog.h"

#include "framework/controls/icons.h"
#include "framework/core/winapp.h"
#include "framework/core/window_registry.h"
#include "framework/dialogs/dialog_layout.h"
#include "framework/dialogs/dialog_navigation.h"
#include "framework/dialogs/modal_owner.h"
#include "framework/resources/dialog_template.h"
#include "framework/resources/resource_image.h"

namespace {

// The button type is a number in the low style bits, not a set of flags, so it is masked and
// compared whole. BS_DEFPUSHBUTTON falls to PushButton; CreateModalWindow reads the style again to
// find the default button.
WindowKind KindOfItem(const DialogItemTemplate& item)
{
    switch (item.GetControlClass())
    {
    case DialogControlClass::Button:
        switch (item.dwStyle & BS_TYPEMASK)
        {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return WindowKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return WindowKind::RadioButton;
        case BS_GROUPBOX:
            return WindowKind::GroupBox;
        default:
            return WindowKind::PushButton;
        }
    case DialogControlClass::Edit:
        return WindowKind::Edit;
    case DialogControlClass::Static:
        return (item.dwStyle & SS_TYPEMASK) == SS_ICON ? WindowKind::StaticIcon
                                                       : WindowKind::StaticText;
    case DialogControlClass::UpDown:
        return WindowKind::UpDown;
    case DialogControlClass::ProgressBar:
        return WindowKind::ProgressBar;
    default:
        return WindowKind::Other;
    }
}

// The font also sets the dialog's scale, because CreateModalWindow derives the base units from its
// measurements. Without a font in the template, only the height is set here: 9 points, which is 12
// pixels.
FontRequest FontOfTemplate(const DialogTemplate& tmpl)
{
    FontRequest font;
    if (!tmpl.bHasFont)
    {
        font.nPixelHeight = AfxPointsToPixels(9);
        return font;
    }
    font.strFace = tmpl.strFaceName;
    font.nPixelHeight = AfxPointsToPixels(tmpl.nPointSize);
    // A template weight of 0 means none was given, so normal weight, 400, is used.
    font.nWeight = tmpl.nWeight == 0 ? 400 : tmpl.nWeight;
    font.bItalic = tmpl.bItalic;
    return font;
}

RECT DialogUnitRect(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

// Places an up-down control with UDS_ALIGNRIGHT or UDS_ALIGNLEFT at its buddy's edge, inside
// the buddy's former rectangle: the buddy narrows by the up-down control's width.
void AlignUpDown(IWindowSystem& system, WindowRecord& upDown, RECT& rcUpDown)
{
    HWND hBuddy = upDown.upDown.hBuddy;
    // Without a buddy or an alignment style, both controls keep their template rectangles.
    if (hBuddy == nullptr || !(upDown.dwStyle & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
    {
        return;
    }
    RECT rcBuddy = system.GetWindowRect(hBuddy);
    LONG cx = rcUpDown.right - rcUpDown.left;
    // UDS_ALIGNRIGHT wins when both styles are set. A buddy from 10 to 60 and an up-down control
    // 16 wide become 10 to 44 and 44 to 60.
    if (upDown.dwStyle & UDS_ALIGNRIGHT)
    {
        rcBuddy.right -= cx;
        rcUpDown = RECT{rcBuddy.right, rcBuddy.top, rcBuddy.right + cx, rcBuddy.bottom};
    }
    else
    {
        rcUpDown = RECT{rcBuddy.left, rcBuddy.top, rcBuddy.left + cx, rcBuddy.bottom};
        rcBuddy.left += cx;
    }
    system.SetWindowRect(hBuddy, rcBuddy);
}

}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{}

// The derived part of the object is already gone here, so virtual calls made while the window is
// destroyed reach CDialog's versions, not the overrides.
CDialog::~CDialog()
{
    if (m_hWnd != nullptr)
    {
        DestroyWindow();
    }
}

const MessageMap* CDialog::GetThisMessageMap()
{
    // Built once, on the first call. OnOK and OnCancel are virtual, so an override in a derived
    // class is reached through these entries without one of its own.
    static const MessageMap map{
        CWnd::GetThisMessageMap(),
        {MapCommand(IDOK, &CDialog::OnOK), MapCommand(IDCANCEL, &CDialog::OnCancel)}};
    return &map;
}

const MessageMap* CDialog::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CDialog::InitModalIndirect(const void* pData, size_t nSize, CWnd* pParentWnd)
{
    DialogTemplate tmpl;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    // This parse only checks the bytes. Its result is dropped, and DoModal parses the stored copy
    // again.
    if (pBytes == nullptr || !ParseDialogTemplate(pBytes, nSize, tmpl))
    {
        return FALSE;
    }
    m_vecIndirectTemplate.assign(pBytes, pBytes + nSize);
    // A null parent keeps the one given to the constructor.
    if (pParentWnd != nullptr)
    {
        m_pParentWnd = pParentWnd;
    }
    return TRUE;
}

bool CDialog::CreateModalWindow(const DialogTemplate& tmpl, HWND hOwner)
{
    IWindowSystem& system = *AfxGetWindowSystem();
    FontRequest font = FontOfTemplate(tmpl);
    int nAlphabetWidth = 0, nHeight = 0;
    system.MeasureFont(font, nAlphabetWidth, nHeight);
    // These units scale the dialog and its controls alike: with a base of 7 by 15, a control of
    // 100 by 80 units becomes 175 by 150 pixels.
    SIZE base = AfxCalcBaseUnits(nAlphabetWidth, nHeight);

    HWND hDlg = AfxAllocateHandle();
    WindowRecord& record = AfxCreateWindowRecord(hDlg);
    record.kind = WindowKind::Dialog;
    record.hOwner = hOwner;
    record.dwStyle = tmpl.dwStyle;
    record.dwExStyle = tmpl.dwExStyle;
    record.pWnd = this;
    // Set before MakeWindow, so that RunScope in DoModal finds the handle and cleans up even if a
    // later step throws.
    m_hWnd = hDlg;

    // The template's position counts from the owner's client area, or from the screen with
    // DS_ABSALIGN or without an owner.
    RECT rcDlg = AfxDialogUnitsToPixels(DialogUnitRect(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy), base);
    POINT ptOrigin{0, 0};
    if (hOwner != nullptr && !(tmpl.dwStyle & DS_ABSALIGN))
    {
        RECT rcOwner = system.GetWindowRect(hOwner);
        ptOrigin = POINT{rcOwner.left, rcOwner.top};
    }
    CRect rcPlaced(rcDlg);
    rcPlaced.OffsetRect(ptOrigin.x, ptOrigin.y);

    WindowCreateInfo info;
    info.hWnd = hDlg;
    info.kind = WindowKind::Dialog;
    info.hOwner = hOwner;
    info.dwStyle = tmpl.dwStyle;
    info.dwExStyle = tmpl.dwExStyle;
    info.rc = rcPlaced;
    info.strText = tmpl.strCaption;
    info.font = font;
    system.MakeWindow(info);
    if (tmpl.dwStyle & DS_CENTER)
    {
        CenterWindow(nullptr);
    }

    // The item created just before, whatever its kind. An up-down control with UDS_AUTOBUDDY must
    // therefore directly follow its buddy in the template; as the first item it gets none.
    HWND hPrevious = nullptr;
    bool bDefaultSeen = false;
    for (const DialogItemTemplate& item : tmpl.vecItems)
    {
        HWND hCtrl = AfxAllocateHandle();
        WindowRecord& ctrl = AfxCreateWindowRecord(hCtrl);
        ctrl.kind = KindOfItem(item);
        ctrl.hParent = hDlg;
        ctrl.dwStyle = item.dwStyle;
        ctrl.dwExStyle = item.dwExStyle;
        ctrl.nID = item.nId;
        WindowRecord* pDlgRecord = AfxFindWindowRecord(hDlg);
        // Children are kept in template order, which is the order the mnemonic search walks, so
        // the earlier of two controls with the same mnemonic is found first.
        pDlgRecord->vecChildren.push_back(hCtrl);

        WindowCreateInfo child;
        child.hWnd = hCtrl;
        child.kind = ctrl.kind;
        child.hParent = hDlg;
        child.dwStyle = item.dwStyle;
        child.dwExStyle = item.dwExStyle;
        child.nID = item.nId;
        child.font = font;
        RECT rcCtrl =
            AfxDialogUnitsToPixels(DialogUnitRect(item.x, item.y, item.cx, item.cy), base);
        // An ordinal title is used only by an icon control; for other kinds the text stays empty.
        if (!item.idTitle.bIsOrdinal)
        {
            child.strText = item.idTitle.strName;
        }
        else if (ctrl.kind == WindowKind::StaticIcon)
        {
            child.hIcon = AfxLoadIconResource(item.idTitle.nOrdinal);
        }
        // The text is kept with its '&' marks, because the keyboard code looks for the mnemonic in
        // it.
        ctrl.strMnemonicText = child.strText;
        // The first BS_DEFPUSHBUTTON in the template becomes the default that DM_GETDEFID reports;
        // later ones do not replace it.
        if (ctrl.kind == WindowKind::PushButton &&
            (item.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON && !bDefaultSeen)
        {
            pDlgRecord->nDefID = item.nId;
            bDefaultSeen = true;
        }
        if (ctrl.kind == WindowKind::UpDown && (item.dwStyle & UDS_AUTOBUDDY))
        {
            ctrl.upDown.hBuddy = hPrevious;
        }
        // Must come after the buddy is set and before child.rc is filled, as it can change rcCtrl
        // and narrow the buddy's window, which already exists.
        if (ctrl.kind == WindowKind::UpDown)
        {
            AlignUpDown(system, ctrl, rcCtrl);
        }
        child.rc = rcCtrl;
        system.MakeWindow(child);
        if (item.dwStyle & WS_DISABLED)
        {
            system.EnableWindow(hCtrl, false);
        }
        if (item.dwStyle & WS_VISIBLE)
        {
            system.ShowWindow(hCtrl, SW_SHOW);
        }
        hPrevious = hCtrl;
    }
    return true;
}

INT_PTR CDialog::DoModal()
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    // A dialog that still has a window cannot be run a second time.
    if (pSystem == nullptr || m_hWnd != nullptr)
    {
        return -1;
    }
    DialogTemplate tmpl;
    if (!m_vecIndirectTemplate.empty())
    {
        if (!ParseDialogTemplate(m_vecIndirectTemplate.data(), m_vecIndirectTemplate.size(), tmpl))
        {
            return -1;
        }
    }
    else if (m_nIDTemplate > 0xFFFF ||
             !LoadDialogTemplate(AfxGetResourceImage(),
                                 ResourceId::FromOrdinal(static_cast<uint16_t>(m_nIDTemplate)),
                                 AfxResourceLanguage(), tmpl))
    {
        return -1;
    }

    const HWND hOwner = GetModalOwner(m_pParentWnd);

    // The object can be run again: a leftover m_bEnded would skip showing the dialog and its loop.
    // The result stays -1 if the window goes without a call to EndDialog.
    m_bEnded = false;
    m_nModalResult = -1;

    // Ends the run on every way out, exceptions included: the window goes before the owner
    // is enabled again (the guard's destructor runs after this one).
    struct RunScope
    {
        CDialog& dlg;
        ~RunScope()
        {
            // Cleared first, so an EndDialog call from a handler during destruction no longer
            // reaches EndModalLoop. It cannot change DoModal's return value either, which has been
            // read by then.
            dlg.m_bModalRunning = false;
            if (dlg.m_hWnd != nullptr)
            {
                if (IWindowSystem* p = AfxGetWindowSystem())
                {
                    p->ShowWindow(dlg.m_hWnd, SW_HIDE);
                }
                dlg.DestroyWindow();
            }
        }
    };
    CModalOwnerGuard ownerGuard(hOwner);
    RunScope scope{*this};
    if (!CreateModalWindow(tmpl, hOwner))
    {
        return -1;
    }
    // From here EndDialog also calls EndModalLoop, even during WM_INITDIALOG when no loop runs
    // yet; m_bEnded is what then keeps the loop from starting.
    m_bModalRunning = true;
    // Taken before WM_INITDIALOG, so that a move made by the handler shows up in the comparison
    // below and is respected.
    RECT rcCreated = pSystem->GetWindowRect(m_hWnd);

    HWND hFirst = AfxGetNextTabStop(m_hWnd, nullptr, false);
    // Like every message from the window system, an exception from the initialisation is
    // reported and the dialog goes on.
    LRESULT lFocus = TRUE;
    AfxGuardUserAction([this, hFirst, &lFocus]() {
        lFocus = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(hFirst), 0);
    });
    if (m_hWnd == nullptr)
    {
        return m_nModalResult;
    }
    if (!m_bEnded && lFocus)
    {
        // Searched again instead of using hFirst, since the handler may have hidden or disabled
        // controls.
        if (HWND hTabStop = AfxGetNextTabStop(m_hWnd, nullptr, false))
        {
            AfxDialogSetFocus(hTabStop);
        }
    }

    // A dialog still hidden and where its template put it, at 0,0 without a centring style,
    // is centred: over its owner, or on the work area without one.
    if (!m_bEnded && m_hWnd != nullptr && !pSystem->IsWindowVisible(m_hWnd) && tmpl.x == 0 &&
        tmpl.y == 0 && !(tmpl.dwStyle & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) &&
        CRect(pSystem->GetWindowRect(m_hWnd)) == rcCreated)
    {
        CenterWindow(nullptr);
    }

    if (!m_bEnded && m_hWnd != nullptr)
    {
        pSystem->ShowWindow(m_hWnd, SW_SHOW);
        pSystem->ActivateWindow(m_hWnd);
        // A dialog opened from the keyboard shows its focus from the start: the person is
        // using the keyboard already.
        if (AfxInKeyboardAction())
        {
            AfxShowFocusCues(m_hWnd);
        }
        // Catches a handler that returned FALSE without placing the focus in the dialog.
        if (HWND hFocus = pSystem->GetFocus();
            hFocus == nullptr || AfxGetDialogOf(hFocus) != m_hWnd)
        {
            if (HWND hTabStop = AfxGetNextTabStop(m_hWnd, nullptr, false))
            {
                AfxDialogSetFocus(hTabStop);
            }
        }
    }
    if (!m_bEnded && m_hWnd != nullptr && AfxModalHook())
    {
        // A copy: the hook may replace itself.
        std::function<void(CDialog&)> hook = AfxModalHook();
        hook(*this);
    }
    // Tested once more because the hook may have ended the dialog.
    if (!m_bEnded && m_hWnd != nullptr)
    {
        pSystem->RunModalLoop(m_hWnd);
    }
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // Nothing is destroyed here, so the calling handler can go on using the window and its
    // controls. With two calls, the later result counts.
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_bModalRunning && m_hWnd != nullptr)
    {
        if (IWindowSystem* pSystem = AfxGetWindowSystem())
        {
            pSystem->EndModalLoop(m_hWnd);
        }
    }
}

BOOL CDialog::OnInitDialog()
{
    // An override that fills members for the controls to show must do so before calling this
    // version.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
    {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode)
{
    if (CWnd::OnCmdMsg(nID, nCode))
    {
        return TRUE;
    }
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* pRecord = AfxFindWindowRecord(m_hWnd);
    if (pRecord == nullptr || pRecord->kind != WindowKind::Dialog)
    {
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    switch (message)
    {
    case WM_INITDIALOG:
        // The result travels back through SendMessage to DoModal, where nonzero means the first
        // tab stop gets the focus.
        return OnInitDialog();
    case WM_CLOSE:
    {
        // The close box and Alt+F4 act as Cancel, unless a Cancel button is there and disabled.
        CWnd* pCancel = GetDlgItem(IDCANCEL);
        if (pCancel != nullptr && !pCancel->IsWindowEnabled())
        {
            return 0;
        }
        // Sent as a command rather than by calling OnCancel, so that a derived map's own IDCANCEL
        // entry is honoured.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(pCancel ? pCancel->m_hWnd : nullptr));
        return 0;
    }
    case DM_GETDEFID:
        // The low word is the ID and the high word the DC_HASDEFID mark; without that mark the
        // Enter key falls back to IDOK.
        return static_cast<LRESULT>(
            static_cast<DWORD>(MAKELONG(static_cast<WORD>(pRecord->nDefID), DC_HASDEFID)));
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
