/*
 * Pure arithmetic and text helpers for laying out dialogs, with no window calls and no shared
 * state. AfxCalcBaseUnits turns font measurements into the base size that AfxDialogUnitsToPixels
 * scales template rectangles by. The others pick a substitute font, centre a window and handle '&'
 * in labels.
 */
#include "framework/dialog_layout.h"

const char16_t* const AFX_GOTHIC_FAMILY = u"IPAGothic";
const char16_t* const AFX_PGOTHIC_FAMILY = u"IPAPGothic";

SIZE AfxCalcBaseUnits(int nAlphabetWidth, int nHeight)
{
    SIZE size;
    // The added 1 makes the halving round up: a width of 338 gives 338 / 26 = 13, then 14 / 2 = 7.
    size.cx = (nAlphabetWidth / 26 + 1) / 2;
    size.cy = nHeight;
    return size;
}

RECT AfxDialogUnitsToPixels(const RECT& rc, SIZE base)
{
    RECT out;
    out.left = MulDiv(rc.left, base.cx, 4);
    out.top = MulDiv(rc.top, base.cy, 8);
    // The width is scaled by itself, not as the difference of two rounded edges, so controls of
    // equal width stay equal wherever they stand. With base.cx 7, left 1 and right 3 give 2 and 2
    // + 4 = 6, while scaling the right edge directly would give 5.
    out.right = out.left + MulDiv(rc.right - rc.left, base.cx, 4);
    out.bottom = out.top + MulDiv(rc.bottom - rc.top, base.cy, 8);
    return out;
}

int AfxPointsToPixels(int nPointSize) { return MulDiv(nPointSize, 96, 72); }

std::u16string AfxMapDialogFace(const std::u16string& strFace, bool bGothicInstalled,
                                bool bPGothicInstalled)
{
    // "ＭＳ ゴシック": full-width M, S, an ordinary space, then katakana; the P face has a
    // full-width P before the katakana.
    static const std::u16string strGothic = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
    static const std::u16string strPGothic = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
    // An empty result means the face is known but its substitute is not installed; other faces
    // come back unchanged.
    if (strFace == strGothic || strFace == u"MS Gothic")
        return bGothicInstalled ? std::u16string(AFX_GOTHIC_FAMILY) : std::u16string();
    if (strFace == strPGothic || strFace == u"MS PGothic")
        return bPGothicInstalled ? std::u16string(AFX_PGOTHIC_FAMILY) : std::u16string();
    return strFace;
}

RECT AfxCenterRect(const RECT& rcWindow, const RECT& rcCenter, const RECT& rcWork)
{
    LONG cx = rcWindow.right - rcWindow.left;
    LONG cy = rcWindow.bottom - rcWindow.top;
    LONG x = rcCenter.left + ((rcCenter.right - rcCenter.left) - cx) / 2;
    LONG y = rcCenter.top + ((rcCenter.bottom - rcCenter.top) - cy) / 2;
    if (x + cx > rcWork.right)
        x = rcWork.right - cx;
    // Tested after the right edge, so a window wider than the work area keeps its left edge
    // visible.
    if (x < rcWork.left)
        x = rcWork.left;
    if (y + cy > rcWork.bottom)
        y = rcWork.bottom - cy;
    if (y < rcWork.top)
        y = rcWork.top;
    return RECT{x, y, x + cx, y + cy};
}

char16_t AfxFindMnemonic(const std::u16string& strText)
{
    for (size_t i = 0; i + 1 < strText.size(); ++i)
    {
        if (strText[i] != u'&')
            continue;
        char16_t ch = strText[i + 1];
        // "&&" stands for a literal ampersand; both characters are skipped, so "A && &b" yields
        // 'B'.
        if (ch == u'&')
        {
            ++i;
            continue;
        }
        if (ch >= u'a' && ch <= u'z')
            ch = static_cast<char16_t>(ch - u'a' + u'A');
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
            if (i + 1 < strText.size() && strText[i + 1] == u'&')
            {
                out += u'&';
                ++i;
            }
            // A single '&' is dropped, even at the end of the text.
            continue;
        }
        out += strText[i];
    }
    return out;
}
