/*
 * Arithmetic for sizing and placing dialogs, and text helpers for '&' mnemonics; the functions
 * work on their arguments alone and keep no state.
 */
#include "framework/dialogs/dialog_layout.h"

SIZE AfxCalcBaseUnits(int nAlphabetWidth, int nHeight)
{
    SIZE size;
    // Halves with rounding: a width of 338 gives 13, then 7.
    size.cx = (nAlphabetWidth / 26 + 1) / 2;
    size.cy = nHeight;
    return size;
}

RECT AfxDialogUnitsToPixels(const RECT& rc, SIZE base)
{
    RECT out;
    out.left = MulDiv(rc.left, base.cx, 4);
    out.top = MulDiv(rc.top, base.cy, 8);
    // The width is converted on its own, so equal controls stay equal at any position. With
    // base.cx 7, left 1 and width 50 become 2 and 88, so right is 90; converting 51 directly would
    // give 89.
    out.right = out.left + MulDiv(rc.right - rc.left, base.cx, 4);
    out.bottom = out.top + MulDiv(rc.bottom - rc.top, base.cy, 8);
    return out;
}

int AfxPointsToPixels(int nPointSize) { return MulDiv(nPointSize, 96, 72); }

RECT AfxCenterRect(const RECT& rcWindow, const RECT& rcCenter, const RECT& rcWork)
{
    LONG cx = rcWindow.right - rcWindow.left;
    LONG cy = rcWindow.bottom - rcWindow.top;
    LONG x = rcCenter.left + ((rcCenter.right - rcCenter.left) - cx) / 2;
    LONG y = rcCenter.top + ((rcCenter.bottom - rcCenter.top) - cy) / 2;
    // Right and bottom limits come first, so a window larger than the work area keeps its top left
    // corner in view.
    if (x + cx > rcWork.right)
    {
        x = rcWork.right - cx;
    }
    if (x < rcWork.left)
    {
        x = rcWork.left;
    }
    if (y + cy > rcWork.bottom)
    {
        y = rcWork.bottom - cy;
    }
    if (y < rcWork.top)
    {
        y = rcWork.top;
    }
    return RECT{x, y, x + cx, y + cy};
}

char16_t AfxFindMnemonic(const std::u16string& strText)
{
    for (size_t i = 0; i + 1 < strText.size(); ++i)
    {
        if (strText[i] != u'&')
        {
            continue;
        }
        char16_t ch = strText[i + 1];
        // A doubled '&' is literal text: "Save && E&xit" yields 'X'.
        if (ch == u'&')
        {
            ++i;
            continue;
        }
        if (ch >= u'a' && ch <= u'z')
        {
            ch = static_cast<char16_t>(ch - u'a' + u'A');
        }
        return ch;
    }
    return 0;
}

std::u16string AfxStripMnemonic(const std::u16string& strText)
{
    std::u16string out;
    for (size_t i = 0; i < strText.size(); ++i)
    {
        if (strText[i] == u'&')
        {
            // A single '&' is dropped, even at the end of the text.
            if (i + 1 < strText.size() && strText[i + 1] == u'&')
            {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += strText[i];
    }
    return out;
}
