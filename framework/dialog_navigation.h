// How the focus and the check move among a dialog's controls, as the dialog manager does it:
// groups, tab stops, the arrow keys inside a group and the check of a radio group. Internal to
// the framework.
#ifndef FRAMEWORK_DIALOG_NAVIGATION_H
#define FRAMEWORK_DIALOG_NAVIGATION_H

#include "framework/win_types.h"

#include <vector>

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

// Checks an auto radio button and unchecks the other radio buttons of its group.
void AfxCheckRadioInGroup(HWND hRadio);

#endif
