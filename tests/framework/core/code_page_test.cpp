// The conversion between UTF-16 and the byte strings of a code page.
#include "framework/core/code_page.h"
#include "framework/core/path_names.h"

#include "native_probe.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

TEST(CodePage, ConvertsToUtf8AndShiftJis)
{
    struct
    {
        const char16_t* pszText;
        const char* pszCharset;
        const char* pszBytes;
    } const cases[] = {
        {u"整数を入力してください。", "UTF-8", u8"整数を入力してください。"},
        {u"ﾊﾞｰｼﾞｮﾝ情報(kovix) (&A)...", "utf8", u8"ﾊﾞｰｼﾞｮﾝ情報(kovix) (&A)..."},
        {u"\U0001F600", "UTF-8", "\xF0\x9F\x98\x80"},
        {u"整数", "SHIFT_JIS", "\x90\xae\x90\x94"},
        {u"ﾊﾞA", "SHIFT_JIS",
         "\xca\xde"
         "A"},
        // Characters the code page lacks become one '?' each.
        {u"a\u00e9\U0001F600b", "SHIFT_JIS", "a??b"},
        {u"x\u6574", "ANSI_X3.4-1968", "x?"},
        {u"x\u6574", "NO-SUCH-CHARSET", "x?"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ConvertToCodePage(c.pszText, c.pszCharset), c.pszBytes) << c.pszCharset;
    }

    // An unpaired surrogate is not a character of any code page.
    const std::u16string strLone = {u'a', char16_t(0xD800), u'b'};
    EXPECT_EQ(ConvertToCodePage(strLone, "UTF-8"), "a?b");
    EXPECT_EQ(ConvertToCodePage(strLone, "SHIFT_JIS"), "a?b");
}

TEST(CodePage, ConvertsFromUtf8AndShiftJis)
{
    struct
    {
        const char* pszBytes;
        const char* pszCharset;
        const char16_t* pszText;
    } const cases[] = {
        {u8"整数を入力", "UTF-8", u"整数を入力"},
        {"\xF0\x9F\x98\x80", "UTF-8", u"\U0001F600"},
        {"\x90\xae\x90\x94", "SHIFT_JIS", u"整数"},
        {"\xca\xde"
         "A",
         "SHIFT_JIS", u"ﾊﾞA"},
        // Each byte of an invalid sequence is carried as the unpaired surrogate U+DC80 + (byte -
        // 0x80), and converting back gives the same bytes.
        {"a\xff"
         "b",
         "UTF-8",
         u"a\xDCFF"
         u"b"},
        {"a\xC0\xAF"
         "b",
         "UTF-8",
         u"a\xDCC0\xDCAF"
         u"b"},                                    // overlong '/'
        {"a\xE6\x95", "UTF-8", u"a\xDCE6\xDC95"},  // cut short
        {"f\xE9te7", "UTF-8",
         u"f\xDCE9"
         u"te7"},                                        // a Latin-1 name
        {"\x90", "SHIFT_JIS", u"\xDC90"},                // lead byte without its trail
        {"\x90\xae\x90", "SHIFT_JIS", u"\u6574\xDC90"},  // the same after a character
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ConvertFromCodePage(c.pszBytes, c.pszCharset), c.pszText) << c.pszCharset;
        EXPECT_EQ(ConvertToCodePage(c.pszText, c.pszCharset), c.pszBytes) << c.pszCharset;
    }
    // Unpaired surrogates that carry no byte cannot be written.
    EXPECT_EQ(ConvertToCodePage(u"a\xD800"
                                u"b\xDC41",
                                "UTF-8"),
              "a?b?");
}

TEST(CodePage, ActiveCodePageFollowsTheLocale)
{
    if (kWindowsBuild)
    {
        GTEST_SKIP() << "on Windows the active code page is the system's ANSI code page, which "
                        "no locale of the program changes";
    }
    std::string strSaved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
    {
        GTEST_SKIP() << "the C.UTF-8 locale is not available";
    }
    EXPECT_EQ(GetActiveCharset(), "UTF-8");
    EXPECT_EQ(ConvertToActiveCodePage(u"整数"), u8"整数");
    EXPECT_EQ(ConvertFromActiveCodePage(u8"整数"), u"整数");
    // The C and POSIX locales' ASCII is taken as UTF-8: Japanese texts and UTF-8 file names
    // keep their characters there.
    for (const char* pszLocale : {"C", "POSIX"})
    {
        ASSERT_TRUE(std::setlocale(LC_CTYPE, pszLocale)) << pszLocale;
        EXPECT_EQ(GetActiveCharset(), "UTF-8") << pszLocale;
        EXPECT_EQ(ConvertToActiveCodePage(u"a整"), u8"a整") << pszLocale;
        EXPECT_EQ(ConvertFromActiveCodePage(u8"写真5.jpg"), u"写真5.jpg") << pszLocale;
    }
    std::setlocale(LC_CTYPE, strSaved.c_str());
}

TEST(CodePage, ActiveCodePageIsTheAnsiCodePageOnWindows)
{
    if (!kWindowsBuild)
    {
        GTEST_SKIP() << "only Windows has an ANSI code page; elsewhere it follows the locale";
    }
    const char* pszCodePage = std::getenv("KOVIX_TEST_CODE_PAGE");
    if (pszCodePage == nullptr || std::string(pszCodePage) != "932")
    {
        GTEST_SKIP() << "the environment names no code page 932 (KOVIX_TEST_CODE_PAGE)";
    }
    EXPECT_EQ(GetActiveCharset(), "CP932");
    // 表 ends in the byte 0x5C, which is '\\' when it stands alone.
    EXPECT_EQ(ConvertToActiveCodePage(u"整数表\\"), "\x90\xae\x90\x94\x95\x5c\x5c");
    EXPECT_EQ(ConvertFromActiveCodePage("\x90\xae\x90\x94\x95\x5c\x5c"), u"整数表\\");
    // A character the code page lacks is '?', not a look-alike; a lone lead byte is carried.
    EXPECT_EQ(ConvertToActiveCodePage(u"\u00e9t\u00e9"), "?t?");
    EXPECT_EQ(ConvertFromActiveCodePage("a\x90"), u"a\xDC90");
    EXPECT_EQ(ConvertToActiveCodePage(ConvertFromActiveCodePage("a\x90")), "a\x90");
}

TEST(PathNames, TheFileNameBeginsAfterThePlatformsLastSeparator)
{
    struct Case
    {
        bool bWindows;   // the row's platform
        bool bShiftJis;  // the row needs code page 932
        const char* pszPath;
        size_t nOffset;
    } const cases[] = {
        {false, false, "/data/run/img7.jpg", 10},
        {false, false, "img7.jpg", 0},
        {false, false, "/", 1},
        // '\\' is an ordinary byte of a POSIX name.
        {false, false, "/data/a\\b.jpg", 6},
        {true, false, "C:\\data\\run\\img7.jpg", 12},
        {true, false, "C:/data/img7.jpg", 8},
        {true, false, "C:img7.jpg", 2},
        {true, false, "img7.jpg", 0},
        // 表 (0x95 0x5C) is one character: its trail byte is no separator.
        {true, true,
         "C:\\\x95\x5c\\\x95\x5c"
         "7.jpg",
         6},
        {true, true,
         "\x95\x5c"
         "7.jpg",
         0},
    };
    // A row of the other platform's separators, or of a code page that is not active, does not
    // apply here.
    const bool bShiftJis = GetActiveCharset() == "CP932";
    for (const Case& c : cases)
    {
        if (c.bWindows != kWindowsBuild || (c.bShiftJis && !bShiftJis))
        {
            continue;
        }
        EXPECT_EQ(AfxFileNameOffset(c.pszPath), c.nOffset) << c.pszPath;
    }
}

}  // namespace
