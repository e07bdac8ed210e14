// The dialog manager's keyboard interface: what a key does in a dialog. Internal to the
// framework; the backend hands keys to it through AfxHandleDialogKey.
#ifndef FRAMEWORK_DIALOGS_DIALOG_KEYS_H
#define FRAMEWORK_DIALOGS_DIALOG_KEYS_H

#include "framework/core/win_types.h"

class IWindowSystem;
struct WindowRecord;

// A key that went down in the enabled dialog dlg, with hFocus the control that has the focus
// (or the dialog): Enter, Esc, Tab, the arrow keys, F1, the window-menu keys and mnemonics.
// Returns true when the dialog manager used the key.
bool AfxDialogKeyDown(IWindowSystem& system, WindowRecord& dlg, HWND hFocus, UINT nVirtKey,
                      UINT nModifiers);

#endif  // FRAMEWORK_DIALOGS_DIALOG_KEYS_H
