// The .res image reader: records of windres output and of small hand-built images.
#include "framework/resources/resource_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks lookups by type, name and language on two kinds of image: the registered one, which holds
// the compiled script, and ones that ResBuilder assembles in memory. The hand-built images give
// control over record order, languages, odd sizes and damaged headers. In those tests the byte
// buffer is declared before the image that loads it, so it outlives the image.
constexpr uint16_t kJapanese = 0x0411;
constexpr uint16_t kEnglishUs = 0x0409;

// Builds a .res image record by record, as the resource compiler lays it out.
class ResBuilder
{
public:
    // The marker is a record with ordinal 0 as type and name and no data. It takes 32 bytes: 8 for
    // the two sizes, 8 for the ids and 16 for the fixed fields.
    ResBuilder() { Add(ResourceId::FromOrdinal(0), ResourceId::FromOrdinal(0), 0, {}); }

    // Collects the header apart from the image because its size is written ahead of it. Returns
    // the builder so that calls can be chained.
    ResBuilder& Add(const ResourceId& idType, const ResourceId& idName, uint16_t nLanguage,
                    const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> header;
        PutId(header, idType);
        PutId(header, idName);
        // The fixed fields start on a 4-byte boundary. "MYTYPE" and "ODD" with their terminators
        // take 14 + 8 = 22 bytes, so two zeros follow.
        while ((header.size() + 8) % 4 != 0)
        {
            header.push_back(0);
        }
        Put32(header, 0);       // data version
        Put16(header, 0x1030);  // memory flags
        Put16(header, nLanguage);
        Put32(header, 0);  // version
        Put32(header, 0);  // characteristics
        Put32(m_bytes, static_cast<uint32_t>(data.size()));
        // The header size counts the two size fields themselves, hence the 8.
        Put32(m_bytes, static_cast<uint32_t>(header.size() + 8));
        m_bytes.insert(m_bytes.end(), header.begin(), header.end());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        // The padding is not part of the recorded data size: 3 data bytes are recorded as 3 and
        // followed by one zero.
        while (m_bytes.size() % 4 != 0)
        {
            m_bytes.push_back(0);
        }
        return *this;
    }

    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    static void Put16(std::vector<uint8_t>& v, uint32_t n)
    {
        v.push_back(static_cast<uint8_t>(n));
        v.push_back(static_cast<uint8_t>(n >> 8));
    }
    static void Put32(std::vector<uint8_t>& v, uint32_t n)
    {
        Put16(v, n & 0xFFFF);
        Put16(v, n >> 16);
    }
    static void PutId(std::vector<uint8_t>& v, const ResourceId& id)
    {
        if (id.bIsOrdinal)
        {
            // 0xFFFF in place of a first character marks an ordinal; a name is written as its
            // characters and a terminating zero.
            Put16(v, 0xFFFF);
            Put16(v, id.nOrdinal);
            return;
        }
        for (char16_t ch : id.strName)
        {
            Put16(v, ch);
        }
        Put16(v, 0);
    }

    std::vector<uint8_t> m_bytes;
};

// Takes exactly nSize bytes, since resource data carries no terminator.
std::string Text(const ResourceEntry& entry)
{
    return std::string(reinterpret_cast<const char*>(entry.pData), entry.nSize);
}

TEST(ResourceImage, RegisteredImageHoldsTheCompiledScript)
{
    const CResourceImage& image = AfxGetResourceImage();
    ASSERT_FALSE(image.IsEmpty()) << image.GetLastError();

    // Strings are stored in blocks of 16, and the resource name is id / 16 + 1: 101 and 102 give
    // 7, 117 gives 8.
    struct
    {
        uint16_t nType, nName;
    } const cases[] = {
        {RT_DIALOG, 100},
        {RT_DIALOG, 102},
        {RT_GROUP_ICON, 128},
        {RT_VERSION, 1},
        {RT_STRING, 7},                // 101, 102
        {RT_STRING, 8},                // 117
        {RT_STRING, 0xF110 / 16 + 1},  // the framework's own strings
    };
    for (const auto& c : cases)
    {
        const ResourceEntry* pEntry = image.Find(c.nType, c.nName, kJapanese);
        ASSERT_NE(pEntry, nullptr) << "type " << c.nType << " name " << c.nName;
        EXPECT_EQ(pEntry->nLanguage, kJapanese);
        EXPECT_GT(pEntry->nSize, 0u);
    }
    // 101 lies between two dialogs that exist and is itself a string id, so only an exact match on
    // type and name gives null here.
    EXPECT_EQ(image.Find(RT_DIALOG, 101, kJapanese), nullptr);
}

TEST(ResourceImage, NamesCompareWithoutAsciiCase)
{
    const CResourceImage& image = AfxGetResourceImage();
    for (const char16_t* pszName : {u"TESTDATA", u"TestData", u"testdata"})
    {
        const ResourceEntry* pEntry = image.Find(ResourceId::FromOrdinal(RT_RCDATA),
                                                 ResourceId::FromName(pszName), kJapanese);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(Text(*pEntry), "abc");
    }
    // A prefix of an existing name must not match.
    EXPECT_EQ(
        image.Find(ResourceId::FromOrdinal(RT_RCDATA), ResourceId::FromName(u"TESTDAT"), kJapanese),
        nullptr);
}

TEST(ResourceImage, LanguageFallsBackToPrimaryThenNeutralThenAny)
{
    ResBuilder res;
    const ResourceId type = ResourceId::FromOrdinal(RT_RCDATA);
    // The order of records matters: under name 1 English comes first, so it is the answer when any
    // language will do. Under name 2 the neutral record comes first, so finding "us" for 0x0C09
    // shows that the primary language wins over position.
    res.Add(type, ResourceId::FromOrdinal(1), kEnglishUs, {'u', 's'})
        .Add(type, ResourceId::FromOrdinal(1), kJapanese, {'j', 'a'})
        .Add(type, ResourceId::FromOrdinal(2), 0x0000, {'n', 'e'})
        .Add(type, ResourceId::FromOrdinal(2), kEnglishUs, {'u', 's'});
    CResourceImage image;
    ASSERT_TRUE(image.Load(res.Bytes().data(), res.Bytes().size())) << image.GetLastError();
    ASSERT_EQ(image.GetEntries().size(), 4u);  // the opening marker record is not an entry

    // The primary language is the low ten bits: 0x0809, 0x0C09 and 0x0409 all give 0x09.
    struct
    {
        uint16_t nName, nLanguage;
        const char* pszFound;
    } const cases[] = {
        {1, kJapanese, "ja"}, {1, kEnglishUs, "us"},
        {1, 0x0809, "us"},  // English (UK): same primary language
        {1, 0x0407, "us"},  // German: no neutral one, so the first of any language
        {2, 0x0407, "ne"},  // German: the neutral one
        {2, 0x0C09, "us"},  // primary language before neutral
    };
    for (const auto& c : cases)
    {
        const ResourceEntry* pEntry = image.Find(RT_RCDATA, c.nName, c.nLanguage);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(Text(*pEntry), c.pszFound) << c.nName << " " << std::hex << c.nLanguage;
    }
}

TEST(ResourceImage, ReadsStringTypesAndNamesAndOddSizes)
{
    ResBuilder res;
    // The 3-byte data leaves the next record behind a padding byte, so AFTER is found only if the
    // reader skips that byte.
    res.Add(ResourceId::FromName(u"MYTYPE"), ResourceId::FromName(u"ODD"), kJapanese, {1, 2, 3})
        .Add(ResourceId::FromOrdinal(RT_RCDATA), ResourceId::FromName(u"AFTER"), kJapanese, {9});
    CResourceImage image;
    ASSERT_TRUE(image.Load(res.Bytes().data(), res.Bytes().size())) << image.GetLastError();
    const ResourceEntry* pOdd =
        image.Find(ResourceId::FromName(u"mytype"), ResourceId::FromName(u"odd"), kJapanese);
    ASSERT_NE(pOdd, nullptr);
    EXPECT_EQ(pOdd->nSize, 3u);
    EXPECT_EQ(pOdd->pData[2], 3);
    EXPECT_EQ(pOdd->nMemoryFlags, 0x1030);
    const ResourceEntry* pAfter =
        image.Find(ResourceId::FromOrdinal(RT_RCDATA), ResourceId::FromName(u"AFTER"), kJapanese);
    ASSERT_NE(pAfter, nullptr);
    EXPECT_EQ(pAfter->nSize, 1u);
    EXPECT_EQ(pAfter->pData[0], 9);
}

TEST(ResourceImage, MalformedImagesAreRefusedWithoutAddingAnything)
{
    ResBuilder good;
    good.Add(ResourceId::FromOrdinal(RT_RCDATA), ResourceId::FromOrdinal(1), kJapanese,
             {1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<uint8_t> bytes = good.Bytes();
    // Static, so the lambdas below can use it without a capture and still convert to plain
    // function pointers.
    static constexpr size_t nRecord = 32;  // after the marker record
    // Confirms the offset: the record opens with the low byte of its data size, 8.
    ASSERT_EQ(bytes[nRecord], 8);

    struct Case
    {
        const char* pszWhat;
        void (*pfnBreak)(std::vector<uint8_t>& v);
    };
    // Offsets within the 40-byte record: data size at 0, header size (32) at 4, type at 8, name at
    // 12, data at 32. A data size of 0x40 therefore asks for 64 bytes where 8 remain, and a header
    // size of 8 covers only the two size fields.
    const Case cases[] = {
        {"data size past the end", [](std::vector<uint8_t>& v) { v[nRecord] = 0x40; }},
        {"header size past the end", [](std::vector<uint8_t>& v) { v[nRecord + 4] = 0xF0; }},
        {"header size too small", [](std::vector<uint8_t>& v) { v[nRecord + 4] = 0x08; }},
        {"truncated inside the data", [](std::vector<uint8_t>& v) { v.resize(v.size() - 4); }},
        {"truncated inside the header", [](std::vector<uint8_t>& v) { v.resize(nRecord + 12); }},
        {"name string without terminator in its header",
         [](std::vector<uint8_t>& v) {
             // The name (after the type's ordinal) becomes 'A' characters up to the data.
             for (size_t i = nRecord + 12; i < nRecord + 32; ++i)
             {
                 // This also overwrites the name's 0xFFFF mark, so the name is read as a string,
                 // and no zero is left in the header to end it.
                 v[i] = 'A';
             }
         }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = bytes;
        c.pfnBreak(bad);
        CResourceImage image;
        // The intact image is loaded first so that there is an entry to lose: after the refused
        // load the count must still be 1.
        ASSERT_TRUE(image.Load(bytes.data(), bytes.size()));
        EXPECT_FALSE(image.Load(bad.data(), bad.size())) << c.pszWhat;
        EXPECT_FALSE(image.GetLastError().empty()) << c.pszWhat;
        EXPECT_EQ(image.GetEntries().size(), 1u) << c.pszWhat;
    }
}

}  // namespace
