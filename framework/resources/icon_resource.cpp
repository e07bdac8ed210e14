/*
 * Turns icon resources into images for the window system. LoadIconImage drives the rest: it finds
 * the group, parses its directory into entries, picks the entry that suits the wanted size, and
 * decodes the resource that entry names. The decoder looks at the first bytes to tell a PNG, which
 * is passed on as stored, from a bitmap, which is unpacked to ARGB pixels. The functions share no
 * mutable state, and the parsing and decoding steps write their output argument only on success,
 * so a failed call leaves the caller's object as it was.
 */
#include "framework/resources/icon_resource.h"

#include "framework/resources/byte_reader.h"

#include <utility>

// The product comes first because it is exact; the colour count is a fallback for entries that
// leave planes or bit count at 0.
int IconGroupEntry::GetDepth() const
{
    int nDepth = nPlanes * nBitCount;
    if (nDepth != 0)
    {
        return nDepth;
    }
    // Colour counts of paletted images: 2, 16, 256 (stored as 0 when 256 or more).
    if (nColorCount == 0)
    {
        return 8;
    }
    // Finds the smallest number of bits that can index every colour: 16 colours give 4, and 20
    // would give 5.
    int nBits = 0;
    while ((1 << nBits) < nColorCount)
    {
        ++nBits;
    }
    return nBits;
}

bool ParseIconGroup(const uint8_t* pData, size_t nSize, std::vector<IconGroupEntry>& vecEntries)
{
    CByteReader reader(pData, nSize);
    uint16_t nReserved = 0, nType = 0, nCount = 0;
    reader.ReadU16(nReserved);
    reader.ReadU16(nType);
    reader.ReadU16(nCount);
    // One check covers the three reads above. Type 1 marks icons; cursor groups use the same
    // layout with type 2 and are refused here.
    if (reader.IsFailed() || nReserved != 0 || nType != 1)
    {
        return false;
    }
    // Entries collect in a local list, so a directory cut short halfway leaves vecEntries
    // untouched. A count of 0 succeeds with an empty list, for which ChooseIconImage returns -1.
    std::vector<IconGroupEntry> vecRead;
    for (uint16_t i = 0; i < nCount; ++i)
    {
        IconGroupEntry entry;
        uint8_t nWidth = 0, nHeight = 0, nSkip = 0;
        reader.ReadU8(nWidth);
        reader.ReadU8(nHeight);
        reader.ReadU8(entry.nColorCount);
        reader.ReadU8(nSkip);
        reader.ReadU16(entry.nPlanes);
        reader.ReadU16(entry.nBitCount);
        reader.ReadU32(entry.dwBytesInRes);
        reader.ReadU16(entry.nIconId);
        if (reader.IsFailed())
        {
            return false;
        }
        // The stored byte cannot hold 256, so 0 stands for it. Converting here lets
        // ChooseIconImage compare plain sizes.
        entry.nWidth = nWidth == 0 ? 256 : nWidth;
        entry.nHeight = nHeight == 0 ? 256 : nHeight;
        vecRead.push_back(entry);
    }
    vecEntries = std::move(vecRead);
    return true;
}

int ChooseIconImage(const std::vector<IconGroupEntry>& vecEntries, int cx, int cy)
{
    // Rank: 0 exact size, 1 larger (scaled down), 2 smaller (scaled up); within a rank the
    // size nearest the request wins, then the higher colour depth.
    int nBest = -1;
    int nBestRank = 0;
    long nBestDistance = 0;
    int nBestDepth = 0;
    for (size_t i = 0; i < vecEntries.size(); ++i)
    {
        const IconGroupEntry& entry = vecEntries[i];
        int nRank;
        if (entry.nWidth == cx && entry.nHeight == cy)
        {
            nRank = 0;
        }
        else if (entry.nWidth >= cx && entry.nHeight >= cy)
        {
            // Both sides must be large enough. An image that is wider but shorter than the request
            // falls to rank 2.
            nRank = 1;
        }
        else
        {
            nRank = 2;
        }
        // Squared distance between the sizes. For a 32 x 32 request, 48 x 48 and 16 x 16 both give
        // 512, but 48 wins by rank; 256 x 256 shares its rank and loses with 100352.
        long nDistance = static_cast<long>(entry.nWidth - cx) * (entry.nWidth - cx) +
                         static_cast<long>(entry.nHeight - cy) * (entry.nHeight - cy);
        int nDepth = entry.GetDepth();
        // The first entry is taken unconditionally. After that every comparison is strict, so of
        // two entries equal in rank, distance and depth the earlier one stays.
        bool bBetter =
            nBest < 0 || nRank < nBestRank ||
            (nRank == nBestRank &&
             (nDistance < nBestDistance || (nDistance == nBestDistance && nDepth > nBestDepth)));
        if (bBetter)
        {
            nBest = static_cast<int>(i);
            nBestRank = nRank;
            nBestDistance = nDistance;
            nBestDepth = nDepth;
        }
    }
    return nBest;
}

static bool IsPng(const uint8_t* pData, size_t nSize)
{
    static const uint8_t s_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Input shorter than the signature is simply not a PNG; DecodeIconImage then tries it as a
    // bitmap.
    if (nSize < 8)
    {
        return false;
    }
    for (int i = 0; i < 8; ++i)
    {
        if (pData[i] != s_signature[i])
        {
            return false;
        }
    }
    return true;
}

static uint32_t GetU32BigEndian(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Icons larger than this are refused rather than decoded into a huge buffer.
static constexpr int kMaxIconSide = 1024;

// Reads just enough of the file to learn its size and leaves the pixels compressed. The 24 bytes
// required are the 8 of the signature, 4 of chunk length, 4 of chunk type and 4 each for width and
// height.
static bool DecodePng(const uint8_t* pData, size_t nSize, IconImage& image)
{
    // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    if (nSize < 24 || pData[12] != 'I' || pData[13] != 'H' || pData[14] != 'D' || pData[15] != 'R')
    {
        return false;
    }
    uint32_t nWidth = GetU32BigEndian(pData + 16);
    uint32_t nHeight = GetU32BigEndian(pData + 20);
    // The limits are tested while the values are still unsigned, so the casts to int below cannot
    // turn a huge size into a negative one.
    if (nWidth == 0 || nHeight == 0 || nWidth > kMaxIconSide || nHeight > kMaxIconSide)
    {
        return false;
    }
    IconImage result;
    result.nWidth = static_cast<int>(nWidth);
    result.nHeight = static_cast<int>(nHeight);
    result.png.assign(pData, pData + nSize);
    image = std::move(result);
    return true;
}

static constexpr uint32_t kBiRgb = 0;

bool DecodeIconImage(const uint8_t* pData, size_t nSize, IconImage& image)
{
    if (IsPng(pData, nSize))
    {
        return DecodePng(pData, nSize, image);
    }

    CByteReader reader(pData, nSize);
    uint32_t dwHeaderSize = 0, dwCompression = 0, dwColorsUsed = 0;
    uint32_t dwWidth = 0, dwHeight = 0;
    uint16_t nPlanes = 0, nBitCount = 0;
    reader.ReadU32(dwHeaderSize);
    reader.ReadU32(dwWidth);
    reader.ReadU32(dwHeight);
    reader.ReadU16(nPlanes);
    reader.ReadU16(nBitCount);
    reader.ReadU32(dwCompression);
    reader.Skip(4 + 8);  // image size (often 0) and resolution
    reader.ReadU32(dwColorsUsed);
    // A header longer than 40 bytes is accepted; the extra fields are ignored and the palette is
    // taken to start after dwHeaderSize bytes.
    if (reader.IsFailed() || dwHeaderSize < 40 || dwHeaderSize > nSize || dwCompression != kBiRgb)
    {
        return false;
    }
    // Read as signed, because a negative height marks a top-down bitmap; the test below refuses
    // those.
    int32_t nWidth = static_cast<int32_t>(dwWidth);
    int32_t nStoredHeight = static_cast<int32_t>(dwHeight);
    // The stored height covers the colour bitmap and the mask below it, both bottom-up.
    if (nWidth <= 0 || nWidth > kMaxIconSide || nStoredHeight <= 0 || nStoredHeight % 2 != 0 ||
        nStoredHeight / 2 > kMaxIconSide)
    {
        return false;
    }
    // A 32 x 32 icon stores a height of 64.
    int nHeight = nStoredHeight / 2;
    int nBits = nBitCount * (nPlanes == 0 ? 1 : nPlanes);
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 24 && nBits != 32)
    {
        return false;
    }

    // Stays 0 for 24 and 32 bits, whose pixels hold their colour directly; dwColorsUsed is then
    // ignored and the pixels follow the header at once.
    size_t nPaletteCount = 0;
    if (nBits <= 8)
    {
        // A count of 0 means the full palette, 16 colours at 4 bits. A larger count than the
        // pixels can index is refused.
        nPaletteCount = dwColorsUsed != 0 ? dwColorsUsed : (size_t{1} << nBits);
        if (nPaletteCount > (size_t{1} << nBits))
        {
            return false;
        }
    }
    // Rows are padded to 4 bytes. A 32 x 32 image at 4 bits with a 40-byte header has its colours
    // at 40 + 64 = 104, a stride of 16, its mask at 104 + 512 = 616, a mask stride of 4 and its
    // end at 744.
    size_t nPaletteOffset = dwHeaderSize;
    size_t nColorOffset = nPaletteOffset + nPaletteCount * 4;
    size_t nColorStride = ((static_cast<size_t>(nWidth) * nBits + 31) / 32) * 4;
    size_t nMaskOffset = nColorOffset + nColorStride * nHeight;
    size_t nMaskStride = ((static_cast<size_t>(nWidth) + 31) / 32) * 4;
    size_t nEnd = nMaskOffset + nMaskStride * nHeight;
    if (nMaskOffset > nSize)
    {
        return false;
    }
    // A 32-bit image with real alpha may come without its mask; every other image needs it.
    bool bHasMask = nEnd <= nSize;
    if (!bHasMask && nBits != 32)
    {
        return false;
    }

    IconImage result;
    result.nWidth = nWidth;
    result.nHeight = nHeight;
    result.argb.resize(static_cast<size_t>(nWidth) * nHeight);
    bool bAnyAlpha = false;
    for (int y = 0; y < nHeight; ++y)
    {
        // The last stored row is the top one, so y = 0 reads row nHeight - 1 and the result runs
        // top to bottom.
        const uint8_t* pRow = pData + nColorOffset + nColorStride * (nHeight - 1 - y);
        for (int x = 0; x < nWidth; ++x)
        {
            uint32_t nArgb;
            if (nBits <= 8)
            {
                size_t nBit = static_cast<size_t>(x) * nBits;
                // Pixels fill each byte from its high bits down. At 4 bits, x = 2 starts at bit 8
                // and takes the upper half of byte 1 (shift 4), x = 3 the lower half (shift 0).
                unsigned nIndex = (pRow[nBit / 8] >> (8 - nBits - nBit % 8)) & ((1u << nBits) - 1);
                // A shortened palette can leave an index without a colour. Entry 0 exists whenever
                // there is a palette, so it stands in and the read stays inside the table.
                if (nIndex >= nPaletteCount)
                {
                    nIndex = 0;
                }
                // Palette entries are stored blue, green, red and an unused byte, hence the
                // swapped order here.
                const uint8_t* pColor = pData + nPaletteOffset + nIndex * 4;
                nArgb = 0xFF000000u | (uint32_t{pColor[2]} << 16) | (uint32_t{pColor[1]} << 8) |
                        pColor[0];
            }
            else if (nBits == 24)
            {
                const uint8_t* p = pRow + x * 3;
                nArgb = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            }
            else
            {
                const uint8_t* p = pRow + x * 4;
                nArgb =
                    (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
                // Whether the fourth byte is really alpha is known only after the whole image is
                // read; if it is 0 in every pixel, the mask decides below.
                bAnyAlpha = bAnyAlpha || p[3] != 0;
            }
            result.argb[static_cast<size_t>(y) * nWidth + x] = nArgb;
        }
    }

    // Without alpha of its own, a pixel is opaque where its mask bit is clear and transparent
    // where it is set. (Set mask bits over a non-black colour invert the screen on Windows;
    // that cannot be drawn as a plain image and is shown as transparent.)
    if (!bAnyAlpha)
    {
        // Reached only by a 32-bit image whose alpha is all zero, since other depths without a
        // mask were refused earlier.
        if (!bHasMask)
        {
            return false;
        }
        for (int y = 0; y < nHeight; ++y)
        {
            const uint8_t* pRow = pData + nMaskOffset + nMaskStride * (nHeight - 1 - y);
            for (int x = 0; x < nWidth; ++x)
            {
                // One bit per pixel, highest bit first: x = 10 is bit 5 of byte 1.
                bool bTransparent = (pRow[x / 8] >> (7 - x % 8)) & 1;
                uint32_t& nArgb = result.argb[static_cast<size_t>(y) * nWidth + x];
                nArgb = bTransparent ? (nArgb & 0x00FFFFFFu) : (nArgb | 0xFF000000u);
            }
        }
    }
    image = std::move(result);
    return true;
}

bool LoadIconImage(const CResourceImage& resources, const ResourceId& idGroup, uint16_t nLanguage,
                   int cx, int cy, IconImage& image)
{
    const ResourceEntry* pGroup =
        resources.Find(ResourceId::FromOrdinal(RT_GROUP_ICON), idGroup, nLanguage);
    std::vector<IconGroupEntry> vecEntries;
    if (!pGroup || !ParseIconGroup(pGroup->pData, pGroup->nSize, vecEntries))
    {
        return false;
    }
    int nChosen = ChooseIconImage(vecEntries, cx, cy);
    if (nChosen < 0)
    {
        return false;
    }
    // The image is looked up in the language the group was found in, not the one requested. Find
    // may have fallen back to another language, and the ids in a group refer to the images that
    // belong with it.
    const ResourceEntry* pIcon =
        resources.Find(RT_ICON, vecEntries[nChosen].nIconId, pGroup->nLanguage);
    return pIcon && DecodeIconImage(pIcon->pData, pIcon->nSize, image);
}
