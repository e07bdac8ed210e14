// The version resource from the compiled script.
#include "framework/resources/version_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Reads the compiled version resource back in full, then feeds the parser data it must refuse. The
// first test goes through the lookup in the registered image; the second takes the raw entry and
// calls the parser directly, so that it can shorten the bytes.
constexpr uint16_t kJapanese = 0x0411;

TEST(VersionResource, FixedInfoStringsAndTranslationReadBack)
{
    VersionInfo info;
    ASSERT_TRUE(LoadVersionResource(AfxGetResourceImage(), 1, kJapanese, info));
    ASSERT_TRUE(info.bHasFixedInfo);
    EXPECT_EQ(info.fixed.dwSignature, 0xFEEF04BDu);
    // Each half packs two 16-bit numbers: 0x00010000 and 0x00000001 together are 1, 0, 0, 1, as in
    // the FileVersion string.
    EXPECT_EQ(info.fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(info.fixed.dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(info.fixed.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(info.fixed.dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(info.fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(info.fixed.dwFileFlags, 0u);
    EXPECT_EQ(info.fixed.dwFileOS, 0x4u);
    EXPECT_EQ(info.fixed.dwFileType, 0x1u);
    EXPECT_EQ(info.fixed.dwFileSubtype, 0u);

    ASSERT_EQ(info.vecStringTables.size(), 1u);
    // The key is the language and code page in hexadecimal, 0x0411 and 0x04B0, the same pair as
    // the translation below.
    EXPECT_EQ(info.vecStringTables[0].strKey, u"041104b0");
    struct
    {
        const char16_t* pszKey;
        const char16_t* pszValue;
    } const cases[] = {
        {u"FileDescription", u"kovix - test resources"},
        {u"FileVersion", u"1, 0, 0, 1"},
        {u"ProductName", u"kovix ｱﾌﾟﾘｹｰｼｮﾝ"},
        {u"Empty", u""},
    };
    for (const auto& c : cases)
    {
        const std::u16string* pValue = info.FindString(c.pszKey);
        // A key with an empty value gives a pointer to an empty string; null is kept for absent
        // keys.
        ASSERT_NE(pValue, nullptr);
        EXPECT_EQ(*pValue, c.pszValue);
    }
    EXPECT_EQ(info.vecStringTables[0].mapStrings.size(), 4u);
    EXPECT_EQ(info.FindString(u"CompanyName"), nullptr);

    ASSERT_EQ(info.vecTranslations.size(), 1u);
    EXPECT_EQ(info.vecTranslations[0].first, 0x0411);
    EXPECT_EQ(info.vecTranslations[0].second, 0x04B0);
}

TEST(VersionResource, TruncatedOrForeignDataIsRefused)
{
    const ResourceEntry* pEntry = AfxGetResourceImage().Find(RT_VERSION, 1, kJapanese);
    ASSERT_NE(pEntry, nullptr);
    VersionInfo info;
    // Tries every shorter length, from no bytes to one missing.
    for (size_t n = 0; n < pEntry->nSize; ++n)
    {
        std::vector<uint8_t> cut(pEntry->pData, pEntry->pData + n);
        EXPECT_FALSE(ParseVersionResource(cut.data(), cut.size(), info)) << "cut at " << n;
    }
    // A well-formed block whose key is not the version root.
    const std::vector<uint8_t> foreign = {8, 0, 0, 0, 1, 0, 'X', 0};
    EXPECT_FALSE(ParseVersionResource(foreign.data(), foreign.size(), info));
}

}  // namespace
