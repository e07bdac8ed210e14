/*
 * Finds one string by its id in two steps: the id picks a block resource, then the block is walked
 * from its start, because entries vary in length and an entry can be reached only past those
 * before it.
 */
#include "framework/resources/string_table.h"

#include "framework/resources/byte_reader.h"

bool ReadStringTableEntry(const uint8_t* pData, size_t nSize, unsigned nIndex, std::u16string& str)
{
    str.clear();
    if (nIndex > 15)
    {
        return false;
    }
    CByteReader reader(pData, nSize);
    for (unsigned i = 0; i <= nIndex; ++i)
    {
        uint16_t nLength = 0;
        if (!reader.ReadU16(nLength))
        {
            return false;
        }
        if (i == nIndex)
        {
            return nLength != 0 && reader.ReadChars(nLength, str);
        }
        if (!reader.Skip(size_t{nLength} * 2))
        {
            return false;
        }
    }
    return false;
}

bool LoadResourceString(const CResourceImage& image, uint16_t nId, uint16_t nLanguage,
                        std::u16string& str)
{
    str.clear();
    // Block names start at 1: id 35 gives block 35 / 16 + 1 = 3 and entry 35 % 16 = 3.
    uint16_t nBlock = static_cast<uint16_t>(nId / 16 + 1);
    const ResourceEntry* pEntry = image.Find(RT_STRING, nBlock, nLanguage);
    return pEntry && ReadStringTableEntry(pEntry->pData, pEntry->nSize, nId % 16, str);
}
