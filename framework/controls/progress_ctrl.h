// CProgressCtrl: the wrapper of a progress bar ("msctls_progress32").
#ifndef FRAMEWORK_CONTROLS_PROGRESS_CTRL_H
#define FRAMEWORK_CONTROLS_PROGRESS_CTRL_H

#include "framework/core/wnd.h"

class CProgressCtrl : public CWnd
{
public:
    // PBM_SETRANGE32: the bar runs from nLower (empty) to nUpper (full).
    void SetRange32(int nLower, int nUpper);
    // PBM_SETPOS; returns the previous position. A position outside the range is brought
    // inside it.
    int SetPos(int nPos);
    // PBM_GETPOS.
    int GetPos() const;
};

#endif  // FRAMEWORK_CONTROLS_PROGRESS_CTRL_H
