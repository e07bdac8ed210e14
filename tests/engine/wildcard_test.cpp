#include "engine/file_system.h"
#include "engine/naming.h"

#include <gtest/gtest.h>

#include <string>

// The rule of a search that takes ASCII letters without regard to case, as the Windows search
// does: it goes by characters of the code page, so a trail byte is never folded and a '*' never
// ends inside a two-byte character.
TEST(Wildcard, IgnoringCaseFoldsAsciiLettersOnlyAndGoesByCharacters)
{
    struct Case
    {
        std::string strName;
        std::string strPattern;
        int nCodePage;
        bool bMatches;
    };
    const Case cases[] = {
        {"IMG3.JPG", "img*.jpg", kCodePageShiftJis, true},
        {"Img2.Jpg", "img*.jpg", kCodePageSingleByte, true},
        {"img1.jpg", "IMG*.JPG", kCodePageSingleByte, true},
        {"imgfile.jpgx", "img*.jpg", kCodePageSingleByte, false},
        {"img.jpg", "img*.jpg", kCodePageSingleByte, true},
        {"", "*", kCodePageSingleByte, true},
        {"a", "", kCodePageSingleByte, false},
        // A (0x83 0x41) and its neighbour 0x83 0x61 are two characters, not one in two cases.
        {"\x83\x41.txt", "\x83\x61*", kCodePageShiftJis, false},
        {"\x83\x41.txt", "\x83\x41*", kCodePageShiftJis, true},
        {"\x83\x41.txt", "\x83\x61*", kCodePageSingleByte, true},
        // 表 (0x95 0x5C) followed by "a": the star cannot stop after its lead byte.
        {"\x95\x5C"
         "a",
         "*\\a", kCodePageShiftJis, false},
        {"\x95\x5C"
         "a",
         "*\\a", kCodePageSingleByte, true},
        {"\x95\x5C"
         "1.TXT",
         "\x95\x5C*.txt", kCodePageShiftJis, true},
        // Letters beyond ASCII keep their case (0xC9 and 0xE9 are É and é in code page 1252).
        {"\xC9.txt", "\xE9*", kCodePageSingleByte, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MatchesWildcardIgnoringCase(c.strName.data(), c.strName.size(), c.strPattern,
                                              c.nCodePage),
                  c.bMatches)
            << c.strName << " ~ " << c.strPattern << " in " << c.nCodePage;
    }
}

// Names compared and turned by the same rule: the trail byte of a two-byte character is never a
// letter. ア (0x83 0x41) and its neighbour 0x83 0x61 are two characters.
TEST(Wildcard, NamesComparedAndTurnedByCharacters)
{
    struct Case
    {
        std::string strName;
        std::string strOther;
        int nCodePage;
        bool bEqual;
        std::string strTurned;
    };
    const Case cases[] = {
        {"IMG1.jpg", "img1.JPG", kCodePageShiftJis, true, "img1.JPG"},
        {"img1.jpg", "img1.jp", kCodePageSingleByte, false, "IMG1.JPG"},
        {"\x83\x41"
         "b1",
         "\x83\x61"
         "B1",
         kCodePageShiftJis, false,
         "\x83\x41"
         "B1"},
        {"\x83\x41"
         "b1",
         "\x83\x61"
         "B1",
         kCodePageSingleByte, true,
         "\x83\x61"
         "B1"},
        {"\xC9.txt", "\xE9.TXT", kCodePageSingleByte, false, "\xC9.TXT"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EqualIgnoringAsciiCase(c.strName, c.strOther, c.nCodePage), c.bEqual)
            << c.strName << " ~ " << c.strOther << " in " << c.nCodePage;
        std::string strTurned = c.strName;
        TurnAsciiCase(strTurned, c.nCodePage);
        EXPECT_EQ(strTurned, c.strTurned) << c.strName << " in " << c.nCodePage;
    }
}
