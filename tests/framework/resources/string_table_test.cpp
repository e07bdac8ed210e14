// String tables from the compiled script.
#include "framework/core/win_constants.h"
#include "framework/resources/string_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kJapanese = 0x0411;

std::u16string Load(uint16_t nId, uint16_t nLanguage = kJapanese)
{
    std::u16string str = u"not cleared";
    bool bFound = LoadResourceString(AfxGetResourceImage(), nId, nLanguage, str);
    EXPECT_EQ(bFound, !str.empty()) << nId;
    return str;
}

TEST(StringTable, LoadsJapaneseTextsAsUtf16)
{
    struct
    {
        uint16_t nId;
        const char16_t* pszText;
    } const cases[] = {
        {101, u"ﾊﾞｰｼﾞｮﾝ情報(kovix) (&A)..."},
        {102, u"日本語のテキスト"},
        {117, u"次のブロック"},
        {AFX_IDP_PARSE_INT, u"整数を入力してください。"},
        {AFX_IDP_PARSE_INT_RANGE, u"%1 から %2 までの整数を入力してください。"},
        {AFX_IDP_FAILED_MEMORY_ALLOC, u"メモリが不足しています。"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Load(c.nId), c.pszText) << c.nId;
    }
    EXPECT_EQ(Load(101).size(), 24u);
}

TEST(StringTable, AbsentEntriesLoadEmpty)
{
    EXPECT_EQ(Load(100), u"");  // in a block that exists
    EXPECT_EQ(Load(103), u"");
    EXPECT_EQ(Load(5000), u"");  // in a block that does not
    EXPECT_EQ(Load(AFX_IDP_PARSE_REAL), u"");
}

TEST(StringTable, LanguageOfTheEntryFollowsItsBlock)
{
    EXPECT_EQ(Load(102, 0x0409), u"English text");
    // The English block holds only 102, so 101 is absent there: the fallback is per block.
    EXPECT_EQ(Load(101, 0x0409), u"");
}

TEST(StringTable, ShortOrTruncatedBlocksFailCleanly)
{
    // Entry 0 "ab", entry 1 absent, entry 2 claims 5 characters but holds 1.
    const std::vector<uint8_t> block = {2, 0, 'a', 0, 'b', 0, 0, 0, 5, 0, 'c', 0};
    std::u16string str;
    EXPECT_TRUE(ReadStringTableEntry(block.data(), block.size(), 0, str));
    EXPECT_EQ(str, u"ab");
    EXPECT_FALSE(ReadStringTableEntry(block.data(), block.size(), 1, str));
    EXPECT_FALSE(ReadStringTableEntry(block.data(), block.size(), 2, str));
    EXPECT_EQ(str, u"");
    EXPECT_FALSE(ReadStringTableEntry(block.data(), block.size(), 3, str));
    EXPECT_FALSE(ReadStringTableEntry(block.data(), block.size(), 16, str));
}

}  // namespace
