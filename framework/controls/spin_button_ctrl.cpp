/*
 * Turns calls into UDM_ messages whose values travel as 16-bit halves; the wrapper keeps no copy
 * of them.
 */
#include "framework/controls/spin_button_ctrl.h"

#include <cstdint>

void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}

void CSpinButtonCtrl::GetRange(int& rnLower, int& rnUpper) const
{
    LRESULT l = const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE);
    // The int16_t casts bring back negative bounds: 0xFFFF reads as -1.
    rnUpper = static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(l)));
    rnLower = static_cast<int16_t>(HIWORD(static_cast<UINT_PTR>(l)));
}

int CSpinButtonCtrl::GetPos() const
{
    LRESULT l = const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS);
    return static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(l)));
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    // Only the low 16 bits of nPos are sent, so 40000 arrives as -25536.
    LRESULT l = SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0));
    return static_cast<int16_t>(LOWORD(static_cast<UINT_PTR>(l)));
}
