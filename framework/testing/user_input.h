// Acting on dialogs in tests as the user would: clicks, keys and typed text, through the window
// system. Library kovix_framework_testing.
#ifndef FRAMEWORK_TESTING_USER_INPUT_H
#define FRAMEWORK_TESTING_USER_INPUT_H

#include "framework/core/win_types.h"
#include "framework/core/window_system.h"

class CWnd;

// Clicks control nID of pDlg as the user would: nothing when it is disabled; an auto radio
// button becomes checked (and the others of its group unchecked) first; then the dialog gets
// WM_COMMAND with BN_CLICKED.
void AfxClickButton(CWnd* pDlg, int nID);

// Presses and releases a key as the user would, through the window system: into pWnd (its
// focused control when pWnd is a dialog), or into the open popup menu when pWnd is nullptr.
// nVirtKey is a VK_ code or an upper-case letter or digit; nModifiers is AFX_KEY_ flags.
void AfxPressKey(CWnd* pWnd, UINT nVirtKey, UINT nModifiers = 0);

// Types text into an edit control as the user would, one character at a time (ES_NUMBER
// refuses what is not a digit).
void AfxTypeText(CWnd* pEdit, const char* pszText);

#endif  // FRAMEWORK_TESTING_USER_INPUT_H
