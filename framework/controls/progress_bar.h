// The progress bar ("msctls_progress32") as the window system implements it: its range and
// position, and its default processing of the PBM_ messages. Internal to the framework;
// programs use CProgressCtrl.
#ifndef FRAMEWORK_CONTROLS_PROGRESS_BAR_H
#define FRAMEWORK_CONTROLS_PROGRESS_BAR_H

#include "framework/core/win_types.h"

struct WindowRecord;

// The default processing of a progress bar's messages: PBM_SETRANGE32 (wParam the lower and
// lParam the upper bound; returns the previous range, lower bound in the low word and upper in
// the high word, as 16-bit values), PBM_SETPOS (returns the previous position) and PBM_GETPOS.
// A position outside the range is brought inside it, and so is the position when a new range
// no longer holds it; a range whose upper bound is not above its lower bound is taken as
// holding the lower bound alone. rbHandled is false for any other message, which then gets the
// ordinary default processing.
LRESULT AfxProgressBarDefProc(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam,
                              bool& rbHandled);

#endif  // FRAMEWORK_CONTROLS_PROGRESS_BAR_H
