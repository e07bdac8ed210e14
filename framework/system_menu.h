// The system menu (the window menu) of a top-level window: its standard items, their states
// as the window's styles and state allow, and opening it. Internal to the framework; programs
// reach the menu through CWnd::GetSystemMenu.
#ifndef FRAMEWORK_SYSTEM_MENU_H
#define FRAMEWORK_SYSTEM_MENU_H

#include "framework/win_types.h"

struct WindowRecord;

// Gives the window of record its own system menu with the standard items (Restore, Move, Size,
// Minimize, Maximize, a separator, Close), their states set for the window as it is now.
void AfxBuildSystemMenu(WindowRecord& record);

// Opens the window's system menu at its top-left corner and delivers the chosen command as
// WM_SYSCOMMAND. Nothing happens for a disabled window or one without a system menu, and a
// greyed item delivers nothing.
void AfxTrackSystemMenu(HWND hWnd);

#endif
