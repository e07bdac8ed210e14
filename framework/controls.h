// Shared rules of the dialog controls, internal to the framework: radio groups, tab stops and
// the up-down control's stepping.
#ifndef FRAMEWORK_CONTROLS_H
#define FRAMEWORK_CONTROLS_H

#include "framework/win_types.h"

#include <vector>

struct WindowRecord;

// The controls of hCtrl's group, in template order: from the nearest control at or before it
// that has WS_GROUP (or the first control) up to the next control with WS_GROUP.
std::vector<HWND> AfxGetDialogGroup(HWND hCtrl);

// The control that Tab (bPrevious false) or Shift+Tab moves the focus to from hFrom, wrapping
// round; hFrom nullptr gives the first tab stop. A tab stop is a visible, enabled control with
// WS_TABSTOP; landing on a radio button goes to the checked button of its group when there is
// one. nullptr when the dialog has no tab stop.
HWND AfxGetNextTabStop(HWND hDlg, HWND hFrom, bool bPrevious);

// The next (or previous) visible, enabled control of hCtrl's group, wrapping round inside it.
HWND AfxGetNextGroupItem(HWND hCtrl, bool bPrevious);

// Gives a dialog control the focus as the dialog manager does: an edit box gets its whole text
// selected.
void AfxDialogSetFocus(HWND hCtrl);

// The up-down control's position after one step from nCurrent: towards nUpper for nDelta > 0,
// towards nLower for nDelta < 0, kept inside the range (no wrap-around). The step counts from
// nCurrent even when it lies outside the range; the result is then brought inside.
int AfxUpDownStep(int nCurrent, int nDelta, int nLower, int nUpper);

// The up-down control that hBuddy is the buddy of, with UDS_ARROWKEYS; nullptr when none.
HWND AfxFindArrowKeyUpDown(HWND hBuddy);

// Checks an auto radio button and unchecks the other radio buttons of its group.
void AfxCheckRadioInGroup(HWND hRadio);

#endif
