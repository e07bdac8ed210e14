// The conversion between UTF-16 and the byte strings of a code page.
#include "framework/code_page.h"

#include <gtest/gtest.h>

#include <clocale>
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
        EXPECT_EQ(ConvertToCodePage(c.pszText, c.pszCharset), c.pszBytes) << c.pszCharset;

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
    std::string strSaved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "the C.UTF-8 locale is not available";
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

}  // namespace
