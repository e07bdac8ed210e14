// The dialog manager's layout rules: base units, dialog units to pixels, faces, centring and
// mnemonics.
#include "framework/dialogs/dialog_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogUnits, BaseUnitsRoundTheAverageLetterWidth)
{
    // (width / 26 + 1) / 2: 52 letters of 6.0 px give 6; 5.5 px (286) also 6; 5.4 px (281) 5.
    EXPECT_EQ(AfxCalcBaseUnits(312, 13).cx, 6);
    EXPECT_EQ(AfxCalcBaseUnits(286, 13).cx, 6);
    EXPECT_EQ(AfxCalcBaseUnits(281, 13).cx, 5);
    EXPECT_EQ(AfxCalcBaseUnits(312, 13).cy, 13);
}

TEST(DialogUnits, ConvertWithHalfAwayFromZeroRounding)
{
    struct Case
    {
        RECT rcUnits;
        SIZE base;
        RECT rcPixels;
    } cases[] = {
        // x by cx/4, y by cy/8.
        {{0, 0, 246, 79}, {6, 12}, {0, 0, 369, 119}},    // 1476/4 = 369; 948/8 = 118.5 -> 119
        {{28, 8, 225, 20}, {6, 12}, {42, 12, 338, 30}},  // sizes convert on their own
        {{143, 30, 152, 43},
         {7, 13},
         {250, 49, 266, 70}},  // 250.25, 48.75, width 15.75 -> 16, 21.125 -> 21
        {{-4, -8, 4, 8}, {6, 12}, {-6, -12, 6, 12}},
        {{1, 1, 3, 3}, {6, 12}, {2, 2, 5, 5}},  // 1.5 -> 2 for position and for size 3
    };
    for (const Case& c : cases)
    {
        RECT rc = AfxDialogUnitsToPixels(c.rcUnits, c.base);
        EXPECT_EQ(rc.left, c.rcPixels.left);
        EXPECT_EQ(rc.top, c.rcPixels.top);
        EXPECT_EQ(rc.right, c.rcPixels.right);
        EXPECT_EQ(rc.bottom, c.rcPixels.bottom);
    }
}

TEST(DialogUnits, MulDivRoundsHalfAwayFromZeroAndRefusesZero)
{
    EXPECT_EQ(MulDiv(5, 3, 2), 8);  // 7.5
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    EXPECT_EQ(MulDiv(5, -3, 2), -8);
    EXPECT_EQ(MulDiv(7, 3, 4), 5);     // 5.25
    EXPECT_EQ(MulDiv(9, 96, 72), 12);  // 9 points at 96 dpi
    EXPECT_EQ(MulDiv(2000000000, 3, 2), -1);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Centring, OverTheCentreThenInsideTheWorkArea)
{
    const RECT rcWork{0, 0, 1000, 700};
    RECT rc = AfxCenterRect({0, 0, 200, 100}, rcWork, rcWork);
    EXPECT_EQ(rc.left, 400);
    EXPECT_EQ(rc.top, 300);
    // Over an owner near the right edge: pushed back inside.
    rc = AfxCenterRect({0, 0, 200, 100}, {900, 600, 1000, 700}, rcWork);
    EXPECT_EQ(rc.right, 1000);
    EXPECT_EQ(rc.bottom, 700);
    // Larger than the work area: the top-left corner stays visible.
    rc = AfxCenterRect({0, 0, 1200, 800}, rcWork, rcWork);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
}

TEST(Mnemonics, FirstSingleAmpersandMarksTheKey)
{
    EXPECT_EQ(AfxFindMnemonic(u"&File"), u'F');
    EXPECT_EQ(AfxFindMnemonic(u"ver (&a)..."), u'A');
    EXPECT_EQ(AfxFindMnemonic(u"A && B"), 0);
    EXPECT_EQ(AfxFindMnemonic(u"A && &B"), u'B');
    EXPECT_EQ(AfxFindMnemonic(u"trailing &"), 0);
    EXPECT_EQ(AfxStripMnemonic(u"A && &B"), u"A & B");
}

}  // namespace
