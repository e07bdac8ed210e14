/*
 * Pins down with tables of inputs and exact results how a chosen file name is taken apart and how
 * the names of a renaming are put together. Nearly every function takes a code page or a path
 * syntax, and the rows give the same bytes under different ones to show where the answer must
 * change. Splitting yields a folder, base and extension; the compositions join such pieces into
 * search patterns, work folder, parked and target paths, and give an empty optional when the
 * result exceeds the field limit. The order keys turn an entry's number into fixed-width text, so
 * that comparing strings sorts by number.
 */
#include "engine/naming.h"
#include "engine/system_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {
constexpr PathSyntax kWin = PathSyntax::Windows;
constexpr PathSyntax kPosix = PathSyntax::Posix;
// The code page in which no byte is a lead byte, so each byte is read as a character of its own.
constexpr int kSingle = kCodePageSingleByte;

// Labels failure messages only; a value other than Windows reads as posix.
const char* SyntaxName(PathSyntax eSyntax) { return eSyntax == kWin ? "windows" : "posix"; }
}  // namespace

TEST(Naming, AnalyzeChosenFileFindsTitleBaseAndDigitCount)
{
    struct Case
    {
        // The bare name; the test puts "/d/" before it to form the path.
        std::string strFileName;
        int nCodePage;
        std::string strTitle;
        std::string strBase;
        // Despite its name this is the width of the title after the base, not a count of digits:
        // img001.tar less img leaves 001.tar, which is 7.
        int nDigits;
    };
    // The title ends before the last dot, and the base ends before the title's first digit: x1y234
    // has the base x and the width 5. Some literals are split after \x83 because a hex escape
    // swallows each hex digit that follows it, so "\x831a2" would not be the bytes meant.
    const Case cases[] = {
        {"img001.jpg", kSingle, "img001", "img", 3},
        {"a.b.001.jpg", kSingle, "a.b.001", "a.b.", 3},
        {"img001.tar.gz", kSingle, "img001.tar", "img", 7},
        {"img001", kSingle, "img001", "img", 3},
        {".001", kSingle, "", "", 0},
        {"001.jpg", kSingle, "001", "", 3},
        {"photo.jpg", kSingle, "photo", "photo", 0},
        {"img12a", kSingle, "img12a", "img", 3},
        {"x1y234", kSingle, "x1y234", "x", 5},
        {"a1234567890.jpg", kSingle, "a1234567890", "a", 10},
        // 写真001 and 001写真 in code page 932.
        {"\x8e\xca\x90\x5e"
         "001.jpg",
         kCodePageShiftJis,
         "\x8e\xca\x90\x5e"
         "001",
         "\x8e\xca\x90\x5e", 3},
        {"001\x8e\xca\x90\x5e.jpg", kCodePageShiftJis, "001\x8e\xca\x90\x5e", "", 7},
        // A trail byte that is a digit or a dot belongs to its character: 0x83 0x31 and 0x83 0x2E.
        {"\x83"
         "1a2.x",
         kCodePageShiftJis,
         "\x83"
         "1a2",
         "\x83"
         "1a",
         1},
        {"\x83"
         "1a2.x",
         kSingle,
         "\x83"
         "1a2",
         "\x83", 3},
        {"a\x83.b", kCodePageShiftJis, "a\x83.b", "a\x83.b", 0},
        // A lead byte as the last byte is a character by itself.
        {"a1\x83", kCodePageShiftJis, "a1\x83", "a", 2},
    };
    for (const Case& c : cases)
    {
        // The same name goes in as the end of the path and by itself; title, base and width are
        // checked here, the path in the next test.
        const FileAnalysis analysis =
            AnalyzeChosenFile("/d/" + c.strFileName, c.strFileName, c.nCodePage);
        EXPECT_EQ(analysis.strTitle, c.strTitle) << c.strFileName;
        EXPECT_EQ(analysis.strBase, c.strBase) << c.strFileName;
        EXPECT_EQ(analysis.nDigits, c.nDigits) << c.strFileName;
    }
}

TEST(Naming, AnalyzeChosenFileTrimsOnlySingleByteWhitespace)
{
    struct Case
    {
        std::string strPathName;
        int nCodePage;
        std::string strPath;
    };
    // Whitespace goes at both ends and stays inside, as in "my img1.jpg". A path of blanks alone
    // becomes empty. The byte 0xA0 stays, although some single-byte pages use it as a no-break
    // space.
    const Case cases[] = {
        {" \t/d/img1.jpg \r\n", kSingle, "/d/img1.jpg"},
        {"\x0b\x0c/d/my img1.jpg\x0d", kSingle, "/d/my img1.jpg"},
        {"/d/img1.jpg", kSingle, "/d/img1.jpg"},
        {"   ", kSingle, ""},
        // The full-width space 0x81 0x40 is no whitespace, nor is its trail byte 0x40 a space.
        {"\x81\x40/d/img1.jpg\x81\x40", kCodePageShiftJis, "\x81\x40/d/img1.jpg\x81\x40"},
        // 0x81 0x20: the space is a trail byte in 932, a space of its own in a single-byte page.
        {"/d/a\x81 ", kCodePageShiftJis, "/d/a\x81 "},
        {"/d/a\x81 ", kSingle, "/d/a\x81"},
        {"/d/a\xa0", kSingle, "/d/a\xa0"},
    };
    for (const Case& c : cases)
    {
        // The file name "x" only fills the argument; the row is about the path.
        EXPECT_EQ(AnalyzeChosenFile(c.strPathName, "x", c.nCodePage).strPath, c.strPath)
            << c.strPathName;
    }
}

TEST(Naming, SplitChosenPathInBothSyntaxes)
{
    struct Case
    {
        PathSyntax eSyntax;
        int nCodePage;
        std::string strPath;
        // Keeps its closing separator or drive colon, so a file name can be appended directly;
        // empty when the path has no folder part.
        std::string strFolder;
        std::string strExtension;
    };
    // The extension runs from the last dot of the file name, dot included, so img001.tar.gz gives
    // .gz and the dot in the folder a.b gives none. A drive colon ends the folder in Windows
    // syntax but is an ordinary character in Posix, where C:img1.jpg has no folder.
    const Case cases[] = {
        {kWin, kSingle, "C:\\photos\\img1.jpg", "C:\\photos\\", ".jpg"},
        {kWin, kSingle, "C:/photos/img1.jpg", "C:/photos/", ".jpg"},
        {kWin, kSingle, "C:\\a.b\\img1", "C:\\a.b\\", ""},
        {kWin, kSingle, "C:img1.jpg", "C:", ".jpg"},
        {kWin, kSingle, "img1.jpg", "", ".jpg"},
        {kWin, kSingle, "C:\\d\\img001.tar.gz", "C:\\d\\", ".gz"},
        {kWin, kSingle, "C:\\d\\.001", "C:\\d\\", ".001"},
        {kWin, kSingle, "\\\\server\\share\\img1.jpg", "\\\\server\\share\\", ".jpg"},
        // 表 is 0x95 0x5C in 932: its trail byte is no separator there, but is in a single-byte
        // page.
        {kWin, kCodePageShiftJis, "C:\\\x95\x5c\\img1.jpg", "C:\\\x95\x5c\\", ".jpg"},
        {kWin, kSingle, "C:\\\x95\x5c\\img1.jpg", "C:\\\x95\x5c\\", ".jpg"},
        {kWin, kCodePageShiftJis, "C:\\\x95\x5cimg1.jpg", "C:\\", ".jpg"},
        {kWin, kSingle, "C:\\\x95\x5cimg1.jpg", "C:\\\x95\\", ".jpg"},
        // A '.' that is a trail byte never starts an extension (0x81 0x2E in 932).
        {kWin, kCodePageShiftJis, "C:\\a\x81.b", "C:\\", ""},
        {kPosix, kSingle, "/home/u/img1.jpg", "/home/u/", ".jpg"},
        {kPosix, kSingle, "/home/u/a\\b1.jpg", "/home/u/", ".jpg"},
        {kPosix, kSingle, "/a.b/img1", "/a.b/", ""},
        {kPosix, kSingle, "C:img1.jpg", "", ".jpg"},
        {kPosix, kSingle, "/img1.jpg", "/", ".jpg"},
        {kPosix, kSingle, "img1", "", ""},
        // A '/' after a lead byte still separates in Posix syntax, as the system reads it: here
        // a folder named in UTF-8 (写, 0xE5 0x86 0x99) under a GBK locale, where 0x99 is a lead
        // byte. Windows syntax keeps the character rule.
        {kPosix, kCodePageGbk, "/h/\xe5\x86\x99/img1.jpg", "/h/\xe5\x86\x99/", ".jpg"},
        {kPosix, kCodePageShiftJis, "/h/a\x81/img1.jpg", "/h/a\x81/", ".jpg"},
        {kWin, kCodePageShiftJis, "C:\\a\x81/img1.jpg", "C:\\", ".jpg"},
    };
    for (const Case& c : cases)
    {
        const ChosenPathSplit split = SplitChosenPath(c.strPath, c.eSyntax, c.nCodePage);
        EXPECT_EQ(split.strFolder, c.strFolder) << SyntaxName(c.eSyntax) << " " << c.strPath;
        EXPECT_EQ(split.strExtension, c.strExtension) << SyntaxName(c.eSyntax) << " " << c.strPath;
        // Every part in the table is far below the field limit, so a flag set here would be a
        // false alarm.
        EXPECT_FALSE(split.bTruncated) << c.strPath;
    }
}

TEST(Naming, SeparatorsAreFoundByCharacters)
{
    struct Case
    {
        PathSyntax eSyntax;
        int nCodePage;
        std::string strText;
        bool bHolds;
    };
    // The byte 0x5C answers differently by code page: after the lead byte 0x95 it counts only in
    // the single-byte page, while a further backslash after that pair counts in both. In Posix
    // syntax the slash counts even after a lead byte.
    const Case cases[] = {
        {kWin, kSingle, "a\\b", true},
        {kWin, kSingle, "a/b", true},
        {kWin, kCodePageShiftJis, "\x95\x5c", false},  // 表
        {kWin, kSingle, "\x95\x5c", true},
        {kWin, kCodePageShiftJis, "\x95\x5c\\", true},
        {kPosix, kSingle, "a\\b", false},
        {kPosix, kSingle, "a/b", true},
        {kPosix, kCodePageShiftJis, "a\x81/", true},
        {kPosix, kSingle, "img", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HoldsPathSeparator(c.strText, c.eSyntax, c.nCodePage), c.bHolds)
            << SyntaxName(c.eSyntax) << " " << c.nCodePage << " " << c.strText;
    }
}

TEST(Naming, SplitCutsComponentsToTheFieldOfTheSyntax)
{
    // Both syntaxes accept '/', so one set of paths serves for the two limits.
    for (const PathSyntax eSyntax : {kWin, kPosix})
    {
        const std::size_t nLimit = GetFieldLimit(eSyntax);
        // One below the limit, so that the folder with its slash fills the field exactly: 254 + 1
        // = 255 in Windows syntax.
        const std::string strFits(nLimit - 1, 'd');
        const ChosenPathSplit fits = SplitChosenPath(strFits + "/img1.jpg", eSyntax, kSingle);
        EXPECT_EQ(fits.strFolder, strFits + "/");
        EXPECT_FALSE(fits.bTruncated);

        // One byte more than above. The cut drops the slash and keeps the 255 letters, so a
        // truncated folder no longer ends in a separator and must not be joined with a name;
        // bTruncated is what tells the caller.
        const std::string strLong(nLimit, 'd');
        const ChosenPathSplit cut = SplitChosenPath(strLong + "/img1.jpg", eSyntax, kSingle);
        EXPECT_EQ(cut.strFolder, strLong) << SyntaxName(eSyntax);
        EXPECT_TRUE(cut.bTruncated);

        // The dot and nLimit letters make one byte too many; the front of the extension is kept.
        const ChosenPathSplit longExtension =
            SplitChosenPath("/d/img1." + strLong, eSyntax, kSingle);
        EXPECT_EQ(longExtension.strExtension.size(), nLimit);
        EXPECT_TRUE(longExtension.bTruncated);
    }
    // Fixed numbers, because the loop above takes its sizes from GetFieldLimit and would follow a
    // changed limit without failing.
    EXPECT_EQ(GetFieldLimit(kWin), 255u);
    EXPECT_EQ(GetFieldLimit(kPosix), 4095u);
}

TEST(Naming, ReadEntryNumberFollowsAtoiAndSaturates)
{
    struct Case
    {
        std::string strText;
        int nValue;
    };
    // Leading whitespace and one sign are accepted, and reading stops at the first byte that is no
    // digit; no digits at all give 0. The C standard leaves atoi undefined for a number out of
    // range, so the last rows fix the result: one past INT_MAX stays INT_MAX, and likewise below
    // INT_MIN.
    const Case cases[] = {
        {"7", 7},
        {"0007", 7},
        {" 12", 12},
        {"\t\n\v\f\r 5", 5},
        {"+3", 3},
        {"-3", -3},
        {"- 3", 0},
        {"+-3", 0},
        {"", 0},
        {"A1", 0},
        {"12.5", 12},
        {"12\x83"
         "4",
         12},
        {"\xa0"
         "5",
         0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadEntryNumber(c.strText), c.nValue) << c.strText;
    }
}

TEST(Naming, ZeroFillNumberPadsBetweenSignAndDigits)
{
    struct Case
    {
        int nValue;
        int nWidth;
        std::string strText;
    };
    // The width includes the sign, so -3 in width 3 is -03, and it is a minimum: 1234 in width 3
    // keeps its four digits. INT_MIN is here because its magnitude, 2147483648, does not fit an
    // int and cannot be had by negating it.
    const Case cases[] = {
        {7, 3, "007"},
        {0, 1, "0"},
        {0, 3, "000"},
        {-3, 3, "-03"},
        {-3, 1, "-3"},
        {1234, 3, "1234"},
        {12, 9, "000000012"},
        {INT_MIN, 1, "-2147483648"},
        {INT_MAX, 12, "002147483647"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ZeroFillNumber(c.nValue, c.nWidth), c.strText) << c.nValue << " " << c.nWidth;
    }
}

TEST(Naming, OrderKeyReadsTheNumberAfterTheBasesLength)
{
    struct Case
    {
        std::string strEntry;
        int nNumber;
    };
    // Only the length of the base matters, not its letters: three bytes are skipped, so xyz9 gives
    // 9 and IMG5.JPG gives 5. For im.jpg the skip also takes the dot, and the remaining jpg reads
    // as 0.
    const Case cases[] = {
        {"img7.jpg", 7},       {"img0007.jpg", 7}, {"img 12.jpg", 12}, {"img+3.jpg", 3},
        {"img-3.jpg", -3},     {"img.jpg", 0},     {"imgA1.jpg", 0},   {"img12.5.jpg", 12},
        {"img1234.jpg", 1234}, {"img1.jpg", 1},    {"img01.jpg", 1},   {"img100.jpg", 100},
        {"IMG5.JPG", 5},       {"im.jpg", 0},      {"xyz9", 9},
    };
    // The expected key is computed in 64 bits, since INT_MAX + 2^31 = 4294967295 overflows an int.
    // That largest sum has ten digits, so the zero fill cannot go negative. For img7.jpg the key
    // is img2147483655, for img-3.jpg img2147483645.
    for (const PathSyntax eSyntax : {kWin, kPosix})
    {
        for (const Case& c : cases)
        {
            // The key holds the number plus 2^31 in ten digits after the base.
            const std::string strDigits =
                std::to_string(std::int64_t{c.nNumber} + (std::int64_t{1} << 31));
            // The key begins with the base passed in, not with the entry's own first bytes, so
            // IMG5.JPG also yields a key that starts with img.
            EXPECT_EQ(MakeOrderKey(c.strEntry, "img", eSyntax, kSingle),
                      "img" + std::string(10 - strDigits.size(), '0') + strDigits)
                << SyntaxName(eSyntax) << " " << c.strEntry;
        }
    }
}

TEST(Naming, CompositionsInWindowsSyntax)
{
    // These functions return an optional; comparing it with a string passes only if it holds a
    // value. The star goes between base and extension, and an empty base leaves *.jpg or a bare
    // star.
    EXPECT_EQ(MakeSearchPattern("C:\\photos\\", "img", ".jpg", kWin), "C:\\photos\\img*.jpg");
    EXPECT_EQ(MakeSearchPattern("C:\\photos\\", "img", "", kWin), "C:\\photos\\img*");
    EXPECT_EQ(MakeSearchPattern("C:\\photos\\", "", "", kWin), "C:\\photos\\*");
    EXPECT_EQ(MakeSearchPattern("", "", ".jpg", kWin), "*.jpg");
    EXPECT_EQ(MakeWorkFolderPath("C:\\photos\\", kWin), "C:\\photos\\rename.tmp");
    // Nothing is inserted after the colon: C:rename.tmp is relative to the drive's current folder,
    // whereas C:\rename.tmp would be in the root.
    EXPECT_EQ(MakeWorkFolderPath("C:", kWin), "C:rename.tmp");
    EXPECT_EQ(MakeWorkFolderPath("", kWin), "rename.tmp");
    EXPECT_EQ(MakeEntryPath("C:\\photos\\", "img5.jpg", kWin), "C:\\photos\\img5.jpg");
    // The work folder's path has no closing separator, so this is the one composition here that
    // adds it; the others expect a folder that already ends in one.
    EXPECT_EQ(MakeParkedPath("C:\\photos\\rename.tmp", "img5.jpg", kWin),
              "C:\\photos\\rename.tmp\\img5.jpg");
    // The arguments after the base are width, then number: 12 in width 3 is 012, and 1000 below
    // outgrows the width without being cut.
    EXPECT_EQ(MakeTargetPath("C:\\photos\\", "img", 3, 12, ".jpg", kWin), "C:\\photos\\img012.jpg");
    EXPECT_EQ(MakeTargetPath("C:\\photos\\", "img", 3, 1000, ".jpg", kWin),
              "C:\\photos\\img1000.jpg");
    EXPECT_EQ(MakeTargetPath("C:\\photos\\", "img", 1, 10, "", kWin), "C:\\photos\\img10");
}

TEST(Naming, ParkedPathJoinsWithSlashInPosixSyntax)
{
    // The backslash belongs to the file name in Posix syntax and passes through unchanged; the
    // joining character is a slash.
    EXPECT_EQ(MakeParkedPath("/p/rename.tmp", "a\\b1.jpg", kPosix), "/p/rename.tmp/a\\b1.jpg");
    EXPECT_EQ(MakeTargetPath("/p/", "a\\b", 2, 3, ".jpg", kPosix), "/p/a\\b03.jpg");
}

TEST(Naming, CompositionsThatWouldNotFitGiveNothing)
{
    for (const PathSyntax eSyntax : {kWin, kPosix})
    {
        const std::size_t nLimit = GetFieldLimit(eSyntax);
        // Leaves exactly 12 bytes of room, and each check below adds 12 or 13 or stays near them.
        const std::string strFolder(nLimit - 12, 'f');
        // Exactly at the limit fits; one byte more does not.
        EXPECT_EQ(MakeEntryPath(strFolder, std::string(12, 'n'), eSyntax)->size(), nLimit);
        EXPECT_FALSE(MakeEntryPath(strFolder, std::string(13, 'n'), eSyntax));
        // The name rename.tmp has 10 bytes: with the x the path is one under the limit, and with
        // xyz below it is one over.
        EXPECT_EQ(MakeWorkFolderPath(strFolder + "x", eSyntax)->size(), nLimit - 1);
        EXPECT_FALSE(MakeWorkFolderPath(strFolder + "xyz", eSyntax));
        // Twelve letters fit in MakeEntryPath but not here, because the added separator is the
        // thirteenth byte.
        EXPECT_FALSE(MakeParkedPath(strFolder, std::string(12, 'n'), eSyntax));
        // 8 letters, the star and .jpg are 13 bytes; with 7 letters they are 12 and fit.
        EXPECT_FALSE(MakeSearchPattern(strFolder, std::string(8, 'b'), ".jpg", eSyntax));
        EXPECT_TRUE(MakeSearchPattern(strFolder, std::string(7, 'b'), ".jpg", eSyntax));
        // img, five digits and .jpg make 12. The number 123456 below widens the field to six
        // digits, so the size has to be judged after formatting, not from the width.
        EXPECT_TRUE(MakeTargetPath(strFolder, "img", 5, 1, ".jpg", eSyntax));
        EXPECT_FALSE(MakeTargetPath(strFolder, "img", 5, 123456, ".jpg", eSyntax));
    }
}

TEST(Naming, OrderKeysSortNumericallyWhateverTheDigitCount)
{
    const std::vector<std::string> ascending = {"img-99999999999.jpg",
                                                "img-2147483648.jpg",
                                                "img-10.jpg",
                                                "img-03.jpg",
                                                "img.jpg",
                                                "img1.jpg",
                                                "img2.jpg",
                                                "img10.jpg",
                                                "img99.jpg",
                                                "img100.jpg",
                                                "img2147483647.jpg"};
    // The comparison allows equality because the first two entries tie: -99999999999 saturates to
    // INT_MIN, and both keys end in ten zeros.
    for (std::size_t i = 1; i < ascending.size(); ++i)
    {
        const std::string strLower = MakeOrderKey(ascending[i - 1], "img", kPosix, kSingle);
        const std::string strHigher = MakeOrderKey(ascending[i], "img", kPosix, kSingle);
        // std::string compares its bytes as unsigned, the list's own order.
        EXPECT_LE(strLower, strHigher) << ascending[i - 1] << " vs " << ascending[i];
        EXPECT_EQ(strHigher.compare(0, 3, "img"), 0);
    }
    EXPECT_EQ(MakeOrderKey("img-2147483648.jpg", "img", kPosix, kSingle),
              MakeOrderKey("img-99999999999.jpg", "img", kPosix, kSingle));
    // Equal numbers give equal keys whatever their leading zeros, so the key alone does not decide
    // the order of img5.jpg and img05.jpg.
    EXPECT_EQ(MakeOrderKey("img5.jpg", "img", kPosix, kSingle),
              MakeOrderKey("img05.jpg", "img", kPosix, kSingle));
    // Zero sits at the offset 2^31 itself, so negative numbers sort below it.
    EXPECT_EQ(MakeOrderKey("img0.jpg", "img", kPosix, kSingle), "img2147483648");
    // A strict comparison, since the loop above would also pass if all keys were equal.
    EXPECT_LT(MakeOrderKey("img1.jpg", "img", kPosix, kSingle),
              MakeOrderKey("img2.jpg", "img", kPosix, kSingle));
}

TEST(Naming, LeadBytesOfEachCodePage)
{
    struct Case
    {
        int nCodePage;
        std::vector<unsigned> leads;  // ends of each range of lead bytes
        // The neighbours just outside the ranges, and for some pages 0x5C or 0x40, which occur as
        // trail bytes but never lead.
        std::vector<unsigned> notLeads;
    };
    // UTF-8 has no lead bytes in this sense, although its characters take several bytes, so code
    // that steps by IsLeadByte goes through UTF-8 one byte at a time.
    const Case cases[] = {
        {kCodePageShiftJis, {0x81, 0x9F, 0xE0, 0xFC}, {0x80, 0xA0, 0xDF, 0xFD, 0x5C, 0x40}},
        {kCodePageGbk, {0x81, 0xFE}, {0x80, 0xFF, 0x5C}},
        {kCodePageKorean, {0x81, 0xFE}, {0x80, 0xFF}},
        {kCodePageBig5, {0x81, 0xFE}, {0x80, 0xFF}},
        {kCodePageJohab, {0x81, 0xD3, 0xD8, 0xDE, 0xE0, 0xF9}, {0x80, 0xD4, 0xD7, 0xDF, 0xFA}},
        {kCodePageUtf8, {}, {0x81, 0xC3, 0xE3, 0xFE}},
        {kSingle, {}, {0x81, 0xE0}},
    };
    for (const Case& c : cases)
    {
        // The bytes are kept as unsigned so that a failure prints a number rather than a raw
        // character.
        for (unsigned byte : c.leads)
        {
            EXPECT_TRUE(IsLeadByte(static_cast<unsigned char>(byte), c.nCodePage))
                << c.nCodePage << " " << byte;
        }
        for (unsigned byte : c.notLeads)
        {
            EXPECT_FALSE(IsLeadByte(static_cast<unsigned char>(byte), c.nCodePage))
                << c.nCodePage << " " << byte;
        }
    }
}

TEST(Naming, CodePageFromLocaleCharset)
{
    struct Case
    {
        const char* pszCharset;
        int nCodePage;
    };
    // Names match in either case and with suffixes such as -HKSCS, and a number after CP or
    // windows- is read as the code page. What matches no multi-byte page here falls back to
    // single-byte, including CP without a number and the empty name.
    const Case cases[] = {
        {"SHIFT_JIS", kCodePageShiftJis},
        {"sjis", kCodePageShiftJis},
        {"GBK", kCodePageGbk},
        {"GB2312", kCodePageGbk},
        {"EUC-KR", kCodePageKorean},
        {"UHC", kCodePageKorean},
        {"BIG5", kCodePageBig5},
        {"BIG5-HKSCS", kCodePageBig5},
        {"JOHAB", kCodePageJohab},
        {"CP949", kCodePageKorean},
        {"windows-936", kCodePageGbk},
        {"UTF-8", kCodePageUtf8},
        {"utf8", kCodePageUtf8},
        {"ANSI_X3.4-1968", kSingle},
        {"ISO-8859-1", kSingle},
        {"CP1252", kSingle},
        {"CP", kSingle},
        {"EUC-JP", kSingle},
        {"", kSingle},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CodePageFromCharset(c.pszCharset), c.nCodePage) << c.pszCharset;
    }
}

// The device names Windows keeps: the stem before the first dot, spaces at its end aside, in any
// case of its letters.
TEST(ReservedDeviceName, IsTheStemOfTheNameBeforeItsFirstDot)
{
    // COM and LPT need exactly one digit after them, so COM0 is reserved but COM10, COM01 and LPT
    // are not. In "AUX .txt" the stem is AUX once its space is dropped; .con has an empty stem and
    // is free.
    const struct
    {
        const char* pszName;
        bool bReserved;
    } rows[] = {
        {"CON", true},        {"con.jpg", true},    {"Nul.tar.gz", true}, {"AUX .txt", true},
        {"prn", true},        {"COM0.jpg", true},   {"com9", true},       {"LPT1.txt", true},
        {"COM10.jpg", false}, {"COM01.jpg", false}, {"CONS.jpg", false},  {"icon.jpg", false},
        {"LPT.jpg", false},   {".con", false},      {"img1.jpg", false},  {"COMa.jpg", false},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(IsReservedDeviceName(row.pszName), row.bReserved) << row.pszName;
    }
}
