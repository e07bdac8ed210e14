// The dialog manager's layout rules as pure functions: base units of a font, dialog units to
// pixels, centring, and mnemonics.
#ifndef FRAMEWORK_DIALOGS_DIALOG_LAYOUT_H
#define FRAMEWORK_DIALOGS_DIALOG_LAYOUT_H

#include "framework/core/win_types.h"

#include <string>

// The base units of a font from the width in pixels of the 52 letters "A".."Z" followed by
// "a".."z" and the font's height: cx is the average letter width rounded to the nearest pixel,
// (nAlphabetWidth / 26 + 1) / 2; cy is the height.
SIZE AfxCalcBaseUnits(int nAlphabetWidth, int nHeight);

// Dialog units to pixels: x and widths by cx / 4, y and heights by cy / 8, each rounded as
// MulDiv rounds (half away from zero).
RECT AfxDialogUnitsToPixels(const RECT& rcDialogUnits, SIZE baseUnits);

// The character height in pixels of a point size on a 96-dot-per-inch screen.
int AfxPointsToPixels(int nPointSize);

// Where a window of rcWindow's size goes when centred over rcCenter and then moved, where
// needed, to lie inside rcWork (its top-left corner wins when it is larger than rcWork).
RECT AfxCenterRect(const RECT& rcWindow, const RECT& rcCenter, const RECT& rcWork);

// The mnemonic of a control text: the character after the first '&' that is not part of
// "&&", upper-cased when it is an ASCII letter; 0 when there is none.
char16_t AfxFindMnemonic(const std::u16string& strText);
// The text as shown: each "&&" becomes "&" and every other '&' disappears.
std::u16string AfxStripMnemonic(const std::u16string& strText);

#endif  // FRAMEWORK_DIALOGS_DIALOG_LAYOUT_H
