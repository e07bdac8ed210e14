// The scheme by which --json gives every byte string back exactly: valid UTF-8 as a string,
// anything else as base64. A wrong "valid" would make the JSON library refuse to print the
// document; a wrong "invalid" would hide a readable name.
#include "cli/json_output.h"

#include <gtest/gtest.h>

namespace {
struct Utf8Case
{
    const char* pszName;
    std::string strBytes;
    bool bValid;
};

const Utf8Case kUtf8Cases[] = {
    {"Empty", "", true},
    {"Ascii", "img007.jpg", true},
    {"TwoBytes", "caf\xC3\xA9", true},
    {"ThreeBytes", "\xE2\x86\x92", true},
    {"FourBytes", "\xF0\x9F\x93\xB7", true},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", true},
    {"LoneByteFF", "img\xFF", false},
    {"Latin1", "caf\xE9", false},
    {"LoneFollower", "\x80", false},
    {"OverlongSlash", "\xC0\xAF", false},
    {"OverlongThreeBytes", "\xE0\x80\xAF", false},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF", false},
    {"Surrogate", "\xED\xA0\x80", false},
    {"AboveLastCodePoint", "\xF4\x90\x80\x80", false},
    {"LeadF5", "\xF5\x80\x80\x80", false},
    {"CutAtTheEnd", "img\xE2\x86", false},
    {"CutByAnotherLead", "\xE2\x86\xC3\xA9", false},
    {"ShiftJis", "\x83\x65\x83\x58\x83\x67", false},
};

void PrintTo(const Utf8Case& test, std::ostream* pStream) { *pStream << test.pszName; }

class Utf8Test : public testing::TestWithParam<Utf8Case>
{};

TEST_P(Utf8Test, ValidityAndText)
{
    const Utf8Case& test = GetParam();
    EXPECT_EQ(IsValidUtf8(test.strBytes), test.bValid);
#ifdef _WIN32
    GTEST_SKIP() << "on Windows names are bytes of the ANSI code page: json_text_win32_test.cpp";
#endif
    const Json text = JsonText(test.strBytes);
    if (test.bValid)
    {
        EXPECT_EQ(text, Json(test.strBytes));
    }
    else
    {
        ASSERT_TRUE(text.is_object());
        EXPECT_EQ(text.size(), 1u);
        EXPECT_EQ(text["base64"], EncodeBase64(test.strBytes));
    }
    // Either way the library can print it.
    EXPECT_NO_THROW(text.dump());
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test, testing::ValuesIn(kUtf8Cases),
                         [](const testing::TestParamInfo<Utf8Case>& info) {
                             return std::string(info.param.pszName);
                         });

// RFC 4648's own test vectors, and bytes that use the last letters of the alphabet.
TEST(Base64Test, StandardVectors)
{
    EXPECT_EQ(EncodeBase64(""), "");
    EXPECT_EQ(EncodeBase64("f"), "Zg==");
    EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
    EXPECT_EQ(EncodeBase64("foo"), "Zm9v");
    EXPECT_EQ(EncodeBase64("foob"), "Zm9vYg==");
    EXPECT_EQ(EncodeBase64("fooba"), "Zm9vYmE=");
    EXPECT_EQ(EncodeBase64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(EncodeBase64(std::string("\xFF\xFE\x00", 3)), "//4A");
}
}  // namespace
