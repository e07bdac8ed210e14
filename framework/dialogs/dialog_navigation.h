// How the focus and the check move among a dialog's controls, as the dialog manager does it:
// groups, tab stops, the arrow keys inside a group and the check of a radio group. Internal to
// the framework.
#ifndef FRAMEWORK_DIALOGS_DIALOG_NAVIGATION_H
#define FRAMEWORK_DIALOGS_DIALOG_NAVIGATION_H

#include "framework/core/win_types.h"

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
// selected, and the default-button look follows the focus.
void AfxDialogSetFocus(HWND hCtrl);

// The push button of dialog hDlg that looks like the default button while hFocus has the focus:
// a push button of the dialog while it has the focus, since Enter then presses it; otherwise
// the dialog's default button (DM_GETDEFID) when that is a push button of the dialog. nullptr
// when neither is.
HWND AfxGetDefaultLookButton(HWND hDlg, HWND hFocus);

// Gives the default button's look (BS_DEFPUSHBUTTON in the button's style) to the push button
// that AfxGetDefaultLookButton names for the dialog of hFocus, and the ordinary look to every
// other push button of that dialog.
void AfxUpdateDefaultButtonLook(HWND hFocus);

// From now on dialog hDlg shows its keyboard focus (once the keyboard has been used in it, or
// from its start when it opened during a keyboard action). Does nothing the second time.
void AfxShowFocusCues(HWND hDlg);

// Checks an auto radio button and unchecks the other radio buttons of its group.
void AfxCheckRadioInGroup(HWND hRadio);

#endif  // FRAMEWORK_DIALOGS_DIALOG_NAVIGATION_H
