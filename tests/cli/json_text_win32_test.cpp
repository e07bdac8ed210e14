// The JSON text of names on Windows: bytes of the ANSI code page (932 in the tests), converted
// to UTF-8 where they convert both ways exactly, base64 otherwise. Bytes that happen to be valid
// UTF-8 must not pass through as they are.
#include "cli/json_output.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {
struct CodePageCase
{
    const char* pszName;
    std::string strBytes;
    const char* pszUtf8;  // nullptr: base64
};

const CodePageCase kCodePageCases[] = {
    {"Ascii", "img007.jpg", "img007.jpg"},
    // Half-width katakana whose bytes are also the UTF-8 of "ý".
    {"HalfWidthKatakanaThatLooksLikeUtf8",
     "\xC3\xBD"
     "3.jpg",
     "\xEF\xBE\x83\xEF\xBD\xBD"
     "3.jpg"},
    {"Kanji",
     "\x95\x5C"
     "1.jpg",
     "\xE8\xA1\xA8"
     "1.jpg"},
    {"LoneLeadByte", "img\x83", nullptr},
    {"UndefinedTrailByte", "\x81\x20", nullptr},
    // NEC's copy of ≒ (87 90) converts back as the standard one (81 E0): another name.
    {"NecCopyOfASymbol",
     "\x87\x90"
     "1.jpg",
     nullptr},
    // NEC's copy of an IBM kanji (ED 40) converts back as IBM's (FA 5C).
    {"NecCopyOfAnIbmKanji", "\xED\x40", nullptr},
};

void PrintTo(const CodePageCase& test, std::ostream* pStream) { *pStream << test.pszName; }

class CodePageTextTest : public testing::TestWithParam<CodePageCase>
{};

TEST_P(CodePageTextTest, ConvertsExactlyOrGivesTheBytes)
{
    if (GetACP() != 932)
    {
        GTEST_SKIP() << "the rows are bytes of code page 932; the ANSI code page is " << GetACP();
    }
    const CodePageCase& test = GetParam();
    const Json text = JsonText(test.strBytes);
    if (test.pszUtf8 != nullptr)
    {
        EXPECT_EQ(text, Json(std::string(test.pszUtf8)));
    }
    else
    {
        ASSERT_TRUE(text.is_object());
        EXPECT_EQ(text["base64"], EncodeBase64(test.strBytes));
    }
    EXPECT_NO_THROW(text.dump());
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageTextTest, testing::ValuesIn(kCodePageCases),
                         [](const testing::TestParamInfo<CodePageCase>& info) {
                             return std::string(info.param.pszName);
                         });
}  // namespace
