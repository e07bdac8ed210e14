// What the framework's tests see of a window through the window system they run on (Qt's
// widgets on Linux, the system's own windows on Windows), in terms that hold for both, and what
// they do to it as the user would with the mouse. One body per backend:
// native_probe_qt.cpp and native_probe_win32.cpp.
//
// Windows are the core's handles. This header compiles beside <windows.h>.
#ifndef TESTS_FRAMEWORK_NATIVE_PROBE_H
#define TESTS_FRAMEWORK_NATIVE_PROBE_H

#include "framework/core/basic_types.h"

#include <functional>
#include <string>
#include <vector>

// Prepares the window system for a test program before the framework starts it: on Linux Qt's
// offscreen platform and a UTF-8 locale, in which the resources' Japanese texts survive their
// conversion into the active code page; on Windows, whose code page is the system's, nothing.
void PrepareTestWindowSystem();

// What a window is to the window system.
enum class NativeKind
{
    None,  // no native window stands for the handle
    Dialog,
    Edit,
    PushButton,
    RadioButton,
    CheckBox,
    GroupBox,
    Static,
    UpDown,
    ProgressBar,
    Other,
};

NativeKind NativeKindOf(HWND hWnd);

// The font family that the window system draws the window's text in.
std::u16string NativeFontFamily(HWND hWnd);
// The family a dialog template's "ＭＳ ゴシック" is drawn in, and "ＭＳ Ｐゴシック": the system's
// own faces on Windows; on Linux, which lacks them, Debian's IPA fonts.
extern const char16_t* const kNativeGothicFamily;
extern const char16_t* const kNativePGothicFamily;

// Edit boxes: whether the box is read-only, and whether it draws a frame.
bool NativeIsReadOnly(HWND hWnd);
bool NativeHasFrame(HWND hWnd);
// Push buttons: whether the button shows itself as the default one.
bool NativeIsDefaultButton(HWND hWnd);
// Static texts: the text as the window system shows it ('&' marks taken as mnemonics unless
// the control has SS_NOPREFIX).
std::u16string NativeShownText(HWND hWnd);
// Static icons: the size of the icon shown; 0 x 0 when none is.
PixelPoint NativeIconSize(HWND hWnd);
// Top-level windows: whether the window shows an icon of its own (caption, task bar).
bool NativeHasWindowIcon(HWND hWnd);
// Edit boxes: the selected part of the text.
std::u16string NativeSelectedText(HWND hWnd);
// The text the window shows, as the window system holds it.
std::u16string NativeText(HWND hWnd);
// Dialogs: whether the dialog shows which control has the keyboard focus (the focus frame).
bool NativeShowsFocusCues(HWND hDlg);
// Whether the window system keeps the state of the focus cues that a dialog is given at all
// (Wine keeps none: its windows answer that they show them, whatever they were told).
bool NativeKeepsFocusCueState();
// Progress bars: the range and position shown.
struct NativeProgress
{
    int nLower = 0, nUpper = 0, nPos = 0;
};
NativeProgress NativeProgressOf(HWND hWnd);

// A click of the left mouse button on a button.
void NativeClick(HWND hButton);
// A click on an arrow of an up-down control.
void NativeClickUpDownArrow(HWND hUpDown, bool bUp);
// A click of a dialog's close box.
void NativeClickCloseBox(HWND hDlg);
// The keyboard focus given to a control by the user (a click of the mouse), which the window
// system reports to the framework.
void NativeGiveFocus(HWND hWnd);
// The window system's own context-menu request of the keyboard (the Menu key) for a control;
// true when the control opened a menu of its own for it (which is closed again).
bool NativeKeyboardContextMenuOpensOwnMenu(HWND hControl);
// A click of the right mouse button at a point of a dialog's client area, on whatever window
// is there.
void NativeRightClick(HWND hDlg, PixelPoint ptClient);

// An item of a menu that the window system opened of its own (an edit box's), as it shows:
// its text with the '&' of its mnemonic (empty for a separator) and whether it can be chosen.
struct OwnMenuItem
{
    std::u16string strText;
    bool bSeparator = false;
    bool bEnabled = false;
};
// Runs open, which opens such a menu and returns once it has closed. While the menu is open,
// its items are read into rvecItems and the item whose mnemonic is chChoose (an upper-case
// letter, as AfxFindMnemonic finds it) is chosen; with 0, or when no item has it, the menu is
// closed without a choice. Returns whether a menu opened.
bool NativeReadOwnMenu(const std::function<void()>& open, std::vector<OwnMenuItem>& rvecItems,
                       char chChoose = 0);

// Whether the tests are built for Windows: rows that only one platform can have skip on the
// other, with their reason.
#ifdef _WIN32
constexpr bool kWindowsBuild = true;
#else
constexpr bool kWindowsBuild = false;
#endif

// Whether the tests run under Wine, whose system menu carries an item of its own ("About Wine",
// with the mnemonic A) after the standard ones.
bool RunsUnderWine();

#endif  // TESTS_FRAMEWORK_NATIVE_PROBE_H
