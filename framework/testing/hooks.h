// Hooks for tests into every modal dialog, every popup menu and every icon drawn. Library
// kovix_framework_testing.
#ifndef FRAMEWORK_TESTING_HOOKS_H
#define FRAMEWORK_TESTING_HOOKS_H

#include "framework/core/win_types.h"

#include <functional>

class CDialog;
class CMenu;

// Called each time a modal dialog has finished its initialisation, been placed and shown (the
// focus in its first tab stop unless OnInitDialog put it elsewhere), and is about to run its
// loop. The hook may act on the dialog synchronously (set control texts, click buttons, which
// may open nested modal dialogs that call the hook again); when it has ended the dialog, the
// modal loop returns at once. A hook that returns with the dialog still open has it ended with
// IDCANCEL (and a line on the error stream), so a script that stops early never leaves a test
// waiting. An empty function removes the hook.
void AfxSetModalHook(std::function<void(CDialog&)> hook);

// Runs the dialog's own modal loop from inside a modal hook until the dialog ends itself, for a
// dialog that ends on a message it gets while its loop runs (one posted from another thread,
// say). Returns at once when the dialog has ended already.
void AfxRunDialogLoop(CDialog& dlg);

// Called while a popup menu (the system menu) is open, before the user has chosen anything.
// The hook may press keys into it (AfxPressKey with a null window): an item's mnemonic
// chooses that item. When the hook returns with the menu still open, the menu is closed without
// a choice. The menu object is the window's own, with its items' states as shown.
void AfxSetPopupMenuHook(std::function<void(CMenu&)> hook);

// Called by every CDC::DrawIcon with a device context and icon, before it draws: the painted
// window (nullptr for another context), the position and the icon. An empty function removes it.
void AfxSetDrawIconHook(std::function<void(HWND hWnd, int x, int y, HICON hIcon)> hook);

#endif  // FRAMEWORK_TESTING_HOOKS_H
