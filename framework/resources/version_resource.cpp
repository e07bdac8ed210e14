/*
 * Turns the nested blocks of a version resource into a VersionInfo. ReadBlock decodes one header
 * and works out where the value, the children and the next sibling lie; ForEachChild steps through
 * siblings with it, and ParseVersionResource nests such walks to reach the strings and
 * translations. Each child is read with its parent's end as the limit, so its length can't reach
 * outside the parent. Results gather in a local object that replaces the caller's only after the
 * whole walk has succeeded.
 */
#include "framework/resources/version_resource.h"

#include "framework/resources/byte_reader.h"

#include <algorithm>
#include <utility>

const std::u16string* VersionInfo::FindString(const std::u16string& strName) const
{
    for (const VersionStringTable& table : vecStringTables)
    {
        auto it = table.mapStrings.find(strName);
        if (it != table.mapStrings.end())
        {
            // Points into this object's map, so it is valid only as long as that entry is.
            return &it->second;
        }
    }
    return nullptr;
}

namespace {

// Size in bytes of the thirteen 32-bit fields read through apFields; the two must stay in step.
constexpr uint32_t kFixedInfoSize = 13 * 4;

// Rounds up to a multiple of 4: 6 gives 8, and 8 stays 8.
size_t AlignUp(size_t n) { return (n + 3) & ~size_t{3}; }

// One block of the version tree, located inside [0, nLimit) of the resource.
struct VersionBlock
{
    size_t nEnd = 0;   // one past its last byte
    size_t nNext = 0;  // where its next sibling starts
    uint16_t nValueLength = 0;
    uint16_t nType = 0;
    std::u16string strKey;
    // Positions count from the start of the resource, not of the block, and are held to nEnd at
    // most.
    size_t nValuePos = 0;
    size_t nChildrenPos = 0;
};

bool ReadBlock(const uint8_t* pData, size_t nLimit, size_t nPos, VersionBlock& block)
{
    CByteReader reader(pData, nLimit);
    uint16_t nLength = 0;
    if (!reader.Seek(nPos) || !reader.ReadU16(nLength) || !reader.ReadU16(block.nValueLength) ||
        !reader.ReadU16(block.nType))
    {
        return false;
    }
    // The length includes the 6 header bytes. Refusing less also keeps ForEachChild moving, since
    // a block of length 0 would name itself as its next sibling and the walk would not end.
    if (nLength < 6 || nLength > nLimit - nPos)
    {
        return false;
    }
    block.nEnd = nPos + nLength;
    block.nNext = AlignUp(block.nEnd);
    // This reader stops at the block's own end, so the key can't take in bytes of the next
    // sibling.
    CByteReader inside(pData, block.nEnd);
    if (!inside.Seek(nPos + 6) || !inside.ReadString(block.strKey))
    {
        return false;
    }
    // Padding after the last piece may be absent: with the key and the block both ending at 26,
    // the position stays 26 instead of becoming 28.
    block.nValuePos = std::min(AlignUp(inside.GetPos()), block.nEnd);
    // A text length is taken as characters of two bytes. An overlong one is not an error, unlike
    // for other types; it only moves the children's position to the block's end.
    size_t nValueBytes = block.nType == 1 ? size_t{block.nValueLength} * 2 : block.nValueLength;
    if (block.nType != 1 && nValueBytes > block.nEnd - block.nValuePos)
    {
        return false;
    }
    block.nChildrenPos = std::min(AlignUp(block.nValuePos + nValueBytes), block.nEnd);
    return true;
}

// Calls visit(block) for every child of a block; false when a child is malformed.
template <typename Visit>
bool ForEachChild(const uint8_t* pData, const VersionBlock& parent, Visit visit)
{
    size_t nPos = parent.nChildrenPos;
    // Fewer than 6 bytes can't hold a header and are passed over as padding. Rounding may put nPos
    // beyond the parent's end, which ends the loop as well.
    while (nPos + 6 <= parent.nEnd)
    {
        VersionBlock child;
        if (!ReadBlock(pData, parent.nEnd, nPos, child) || !visit(child))
        {
            return false;
        }
        nPos = child.nNext;
    }
    return true;
}

}  // namespace

bool ParseVersionResource(const uint8_t* pData, size_t nSize, VersionInfo& info)
{
    VersionBlock root;
    if (!ReadBlock(pData, nSize, 0, root) || root.strKey != u"VS_VERSION_INFO")
    {
        return false;
    }

    VersionInfo result;
    // The fixed information is optional: a shorter value, or one marked as text, leaves
    // bHasFixedInfo false and parsing goes on.
    if (root.nValueLength >= kFixedInfoSize && root.nType == 0)
    {
        CByteReader reader(pData, root.nEnd);
        reader.Seek(root.nValuePos);
        FixedFileInfo& fixed = result.fixed;
        // Listed in stored order, because the loop fills them from consecutive reads.
        uint32_t* apFields[] = {
            &fixed.dwSignature,     &fixed.dwStrucVersion,     &fixed.dwFileVersionMS,
            &fixed.dwFileVersionLS, &fixed.dwProductVersionMS, &fixed.dwProductVersionLS,
            &fixed.dwFileFlagsMask, &fixed.dwFileFlags,        &fixed.dwFileOS,
            &fixed.dwFileType,      &fixed.dwFileSubtype,      &fixed.dwFileDateMS,
            &fixed.dwFileDateLS,
        };
        for (uint32_t* pField : apFields)
        {
            reader.ReadU32(*pField);
        }
        if (reader.IsFailed())
        {
            return false;
        }
        result.bHasFixedInfo = true;
    }

    bool bOk = ForEachChild(pData, root, [&](const VersionBlock& section) {
        if (section.strKey == u"StringFileInfo")
        {
            return ForEachChild(pData, section, [&](const VersionBlock& tableBlock) {
                VersionStringTable table;
                table.strKey = tableBlock.strKey;
                bool bTableOk = ForEachChild(pData, tableBlock, [&](const VersionBlock& entry) {
                    // The value is text up to its terminator or the block's end. Compilers
                    // disagree on whether the value length counts characters or bytes, so
                    // it is not relied on.
                    std::u16string strValue;
                    CByteReader reader(pData, entry.nEnd);
                    reader.Seek(entry.nValuePos);
                    uint16_t ch = 0;
                    while (entry.nValueLength != 0 && reader.ReadU16(ch) && ch != 0)
                    {
                        strValue.push_back(static_cast<char16_t>(ch));
                    }
                    // When a key occurs twice in a table, the later value replaces the earlier
                    // one.
                    table.mapStrings[entry.strKey] = std::move(strValue);
                    return true;
                });
                // Added even after a failed walk; the false returned next makes the whole result
                // be dropped.
                result.vecStringTables.push_back(std::move(table));
                return bTableOk;
            });
        }
        if (section.strKey == u"VarFileInfo")
        {
            return ForEachChild(pData, section, [&](const VersionBlock& var) {
                if (var.strKey != u"Translation")
                {
                    return true;
                }
                CByteReader reader(pData, var.nEnd);
                reader.Seek(var.nValuePos);
                // A pair takes 4 bytes, so a length of 10 gives two pairs and leaves the last 2
                // bytes unread.
                for (size_t i = 0; i + 4 <= var.nValueLength; i += 4)
                {
                    uint16_t nLanguage = 0, nCodePage = 0;
                    if (!reader.ReadU16(nLanguage) || !reader.ReadU16(nCodePage))
                    {
                        return false;
                    }
                    result.vecTranslations.emplace_back(nLanguage, nCodePage);
                }
                return true;
            });
        }
        return true;
    });
    if (!bOk)
    {
        return false;
    }
    info = std::move(result);
    return true;
}

bool LoadVersionResource(const CResourceImage& image, uint16_t nId, uint16_t nLanguage,
                         VersionInfo& info)
{
    const ResourceEntry* pEntry = image.Find(RT_VERSION, nId, nLanguage);
    return pEntry && ParseVersionResource(pEntry->pData, pEntry->nSize, info);
}
