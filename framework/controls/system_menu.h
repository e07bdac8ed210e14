// The system menu (the window menu) of a top-level window: its standard items, their states
// as the window's styles and state allow, and opening it. Internal to the framework; programs
// reach the menu through CWnd::GetSystemMenu.
#ifndef FRAMEWORK_CONTROLS_SYSTEM_MENU_H
#define FRAMEWORK_CONTROLS_SYSTEM_MENU_H

#include "framework/core/win_types.h"

class CMenu;
struct WindowRecord;

// The window's own system menu, made on first use with the standard items (Restore, Move,
// Size, Minimize, Maximize, a separator, Close) and their states set for the window as it is
// then; nullptr for a window without WS_SYSMENU or a child window. The menu belongs to the
// record.
CMenu* AfxGetSystemMenuOf(WindowRecord& record);

// Opens the window's system menu at pptAt (screen coordinates: where a right click was), or at
// the window's top-left corner when pptAt is nullptr (the keyboard opened it), and delivers
// the chosen command as WM_SYSCOMMAND. Nothing happens for a disabled window or one without a
// system menu, and a greyed item delivers nothing.
void AfxTrackSystemMenu(HWND hWnd, const POINT* pptAt = nullptr);

// Hands the items of a window's system menu to the window system after they changed; nothing
// for a menu that is not a system menu (see CMenu::m_hWndSystemMenuOf).
void AfxSystemMenuChanged(const CMenu& menu);

#endif  // FRAMEWORK_CONTROLS_SYSTEM_MENU_H
