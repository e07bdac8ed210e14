// The up-down control ("msctls_updown32") as the window system implements it: its position and
// range, its buddy, the steps of its arrows and its default processing of the UDM_ messages.
// Internal to the framework; programs use CSpinButtonCtrl.
#ifndef FRAMEWORK_CONTROLS_UP_DOWN_CONTROL_H
#define FRAMEWORK_CONTROLS_UP_DOWN_CONTROL_H

#include "framework/core/win_types.h"

struct WindowRecord;

// The up-down control's position after one step from nCurrent: towards nUpper for nDelta > 0,
// towards nLower for nDelta < 0, kept inside the range (no wrap-around). The step counts from
// nCurrent even when it lies outside the range; the result is then brought inside.
int AfxUpDownStep(int nCurrent, int nDelta, int nLower, int nUpper);

// One step of an up-down control's arrow (nDelta +1 up, -1 down) from its present position (with
// UDS_SETBUDDYINT, the buddy's number): the new position, shown in the buddy with
// UDS_SETBUDDYINT.
void AfxStepUpDown(WindowRecord& record, int nDelta);

// The up-down control that hBuddy is the buddy of, with UDS_ARROWKEYS; nullptr when none.
HWND AfxFindArrowKeyUpDown(HWND hBuddy);

// The default processing of an up-down control's messages (UDM_SETRANGE, UDM_GETRANGE,
// UDM_SETPOS, UDM_GETPOS, UDM_GETBUDDY). rbHandled is false for any other message, which then
// gets the ordinary default processing.
LRESULT AfxUpDownDefProc(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam,
                         bool& rbHandled);

#endif  // FRAMEWORK_CONTROLS_UP_DOWN_CONTROL_H
