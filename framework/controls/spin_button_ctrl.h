// CSpinButtonCtrl: the wrapper of an up-down control ("msctls_updown32").
#ifndef FRAMEWORK_CONTROLS_SPIN_BUTTON_CTRL_H
#define FRAMEWORK_CONTROLS_SPIN_BUTTON_CTRL_H

#include "framework/core/wnd.h"

class CSpinButtonCtrl : public CWnd
{
public:
    // Sends UDM_SETRANGE with nUpper in the low word and nLower in the high word of its
    // parameter (0x00010063 for 1 to 99). The Up arrow moves towards nUpper.
    void SetRange(short nLower, short nUpper);
    void GetRange(int& rnLower, int& rnUpper) const;
    // UDM_GETPOS: the position; with a buddy that shows it, the value of the buddy's text.
    int GetPos() const;
    // UDM_SETPOS; returns the previous position.
    int SetPos(int nPos);
};

#endif  // FRAMEWORK_CONTROLS_SPIN_BUTTON_CTRL_H
