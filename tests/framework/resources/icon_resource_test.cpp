// Icon groups and their images: the test icon from the compiled script, and small bitmaps of
// every supported depth built here.
#include "framework/resources/icon_resource.h"

#include "test_icon_pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Checks how icon groups are listed, how an image is chosen for a wanted size, and how its bytes
// become pixels. The first tests use icon 128 from the compiled resources and compare it with the
// shared table of test formats, whose order is that of the group. The later ones decode bitmaps
// that MakeDib builds in memory, changing a byte or cutting the end to provoke a refusal. A
// decoded bitmap fills argb and leaves png empty; a PNG image does the reverse.
constexpr uint16_t kJapanese = 0x0411;

// Returns an empty list, with a failure recorded, when the group is missing.
std::vector<IconGroupEntry> TestGroup()
{
    const ResourceEntry* pGroup = AfxGetResourceImage().Find(RT_GROUP_ICON, 128, kJapanese);
    std::vector<IconGroupEntry> vecEntries;
    EXPECT_NE(pGroup, nullptr);
    if (pGroup)
    {
        EXPECT_TRUE(ParseIconGroup(pGroup->pData, pGroup->nSize, vecEntries));
    }
    return vecEntries;
}

TEST(IconResource, GroupListsTheImagesOfTheIcon)
{
    std::vector<IconGroupEntry> vecEntries = TestGroup();
    // Must hold before the loop, which uses one index for both the group and the format table.
    ASSERT_EQ(vecEntries.size(), std::size(kTestIconFormats));
    for (size_t i = 0; i < vecEntries.size(); ++i)
    {
        EXPECT_EQ(vecEntries[i].nWidth, kTestIconFormats[i].nSize);
        EXPECT_EQ(vecEntries[i].nHeight, kTestIconFormats[i].nSize);
        EXPECT_EQ(vecEntries[i].GetDepth(), kTestIconFormats[i].nBits);
        // The group holds only descriptions; the pixels are in a separate RT_ICON resource found
        // by this id, in the same language.
        EXPECT_NE(AfxGetResourceImage().Find(RT_ICON, vecEntries[i].nIconId, kJapanese), nullptr);
    }
}

TEST(IconResource, ChoosesExactSizeAndDeepestImageElseNearest)
{
    std::vector<IconGroupEntry> vecEntries = TestGroup();
    // Images: 0 = 16 x 16 4-bit, 1 = 32 x 32 8-bit, 2 = 32 x 32 32-bit.
    struct
    {
        // nChosen is an index into the group. For 24 x 24 nothing matches, both 32 x 32 images are
        // large enough and the deeper one, 2, wins. For 20 x 16 the 16 x 16 image is too narrow,
        // so 2 again. For 8 x 8 the nearest larger image is 0.
        int cx, cy, nChosen;
    } const cases[] = {
        {16, 16, 0}, {32, 32, 2}, {24, 24, 2}, {20, 16, 2}, {8, 8, 0}, {48, 48, 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ChooseIconImage(vecEntries, c.cx, c.cy), c.nChosen) << c.cx << "x" << c.cy;
    }
    EXPECT_EQ(ChooseIconImage({}, 32, 32), -1);

    // Only when no image fits is a smaller one scaled up: the largest of them.
    std::vector<IconGroupEntry> vecSmall(2);
    // Only the sizes are set, so both entries have equal depth and size alone decides.
    vecSmall[0].nWidth = vecSmall[0].nHeight = 16;
    vecSmall[1].nWidth = vecSmall[1].nHeight = 24;
    EXPECT_EQ(ChooseIconImage(vecSmall, 48, 48), 1);
}

TEST(IconResource, LoadedImagesHaveTheDrawnPixels)
{
    struct
    {
        int nSize;
        // Index into kTestIconFormats. Size 32 goes with 2 and not 1, because the loader takes the
        // deepest image of that size.
        size_t nFormat;
    } const cases[] = {{16, 0}, {32, 2}};
    for (const auto& c : cases)
    {
        IconImage image;
        ASSERT_TRUE(LoadIconImage(AfxGetResourceImage(), ResourceId::FromOrdinal(128), kJapanese,
                                  c.nSize, c.nSize, image));
        const TestIconFormat& format = kTestIconFormats[c.nFormat];
        ASSERT_EQ(image.nWidth, c.nSize);
        ASSERT_EQ(image.nHeight, c.nSize);
        ASSERT_EQ(image.argb.size(), static_cast<size_t>(c.nSize * c.nSize));
        EXPECT_TRUE(image.png.empty());
        int nWrong = 0;
        for (int y = 0; y < c.nSize; ++y)
        {
            for (int x = 0; x < c.nSize; ++x)
            {
                uint32_t nWant = TestIconExpectedPixel(format, x, y);
                // Pixels are stored row by row from the top, whatever the order in the resource.
                uint32_t nGot = image.argb[static_cast<size_t>(y) * c.nSize + x];
                // Every wrong pixel is counted, but only the first five are printed; the count
                // goes up only when the colours differ.
                if (nGot != nWant && nWrong++ < 5)
                {
                    ADD_FAILURE() << c.nSize << " px at " << x << "," << y << ": " << std::hex
                                  << nGot << " instead of " << nWant;
                }
            }
        }
        EXPECT_EQ(nWrong, 0);
    }
    IconImage image;
    EXPECT_FALSE(LoadIconImage(AfxGetResourceImage(), ResourceId::FromOrdinal(129), kJapanese, 32,
                               32, image));
}

// A 2 x 2 icon bitmap of the given depth: top row red, blue; bottom row green, white; the mask
// makes the bottom-right pixel transparent. Paletted images index the same colours.
std::vector<uint8_t> MakeDib(int nBits, bool bWithMask = true, uint8_t nAlpha = 0)
{
    // Written as 0xRRGGBB and indexed by row from the top, then column.
    const uint32_t colours[2][2] = {{0xFF0000, 0x0000FF}, {0x00FF00, 0xFFFFFF}};
    std::vector<uint8_t> v;
    auto put16 = [&v](uint32_t n) {
        v.push_back(static_cast<uint8_t>(n));
        v.push_back(static_cast<uint8_t>(n >> 8));
    };
    // Low half first, so every number is stored little-endian, as the bitmap format requires.
    auto put32 = [&put16](uint32_t n) {
        put16(n & 0xFFFF);
        put16(n >> 16);
    };
    // The header is 40 bytes long: three 32-bit fields, two 16-bit ones and the six zero fields
    // below. RefusesWhatItCannotDecode overwrites bytes at fixed offsets in it, so its layout must
    // stay.
    put32(40);
    put32(2);
    put32(4);  // colour rows and mask rows
    put16(1);
    put16(static_cast<uint32_t>(nBits));
    for (int i = 0; i < 6; ++i)
    {
        put32(0);
    }
    if (nBits <= 8)
    {
        for (int i = 0; i < (1 << nBits); ++i)
        {
            // Entry i has the colour of pixel i, counted from the top left: entry 2 is
            // colours[1][0], green. The rest of a longer palette is black.
            uint32_t n = i < 4 ? colours[i / 2][i % 2] : 0;
            put32(n);
        }
    }
    // Rows are padded to whole 32-bit units: at 24 bits, 48 bits of pixels give (48 + 31) / 32 = 2
    // units, or 8 bytes.
    const size_t nStride = ((2 * static_cast<size_t>(nBits) + 31) / 32) * 4;
    for (int y = 1; y >= 0; --y)
    {  // bottom-up
        std::vector<uint8_t> row(nStride, 0);
        for (int x = 0; x < 2; ++x)
        {
            unsigned nIndex = static_cast<unsigned>(y * 2 + x);
            uint32_t nRgb = colours[y][x];
            if (nBits == 1)
            {
                // The leftmost pixel is the highest bit. Only the low bit of the index fits, so
                // the bottom row's indices 2 and 3 become 0 and 1, red and blue.
                row[0] |= static_cast<uint8_t>((nIndex & 1) << (7 - x));
            }
            else if (nBits == 4)
            {
                // The left pixel takes the high half of the byte: the bottom row, with indices 2
                // and 3, is 0x23.
                row[0] |= static_cast<uint8_t>(nIndex << (x == 0 ? 4 : 0));
            }
            else if (nBits == 8)
            {
                row[x] = static_cast<uint8_t>(nIndex);
            }
            else
            {
                for (int k = 0; k < nBits / 8; ++k)
                {
                    // Colour bytes go blue, green, red, and a fourth byte, at 32 bits only, is the
                    // alpha.
                    row[x * (nBits / 8) + k] =
                        static_cast<uint8_t>(k < 3 ? nRgb >> (8 * k) : nAlpha);
                }
            }
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    // The mask has one bit a pixel, and its rows are padded to four bytes as well, hence one
    // 32-bit number for each row.
    if (bWithMask)
    {
        put32(0x40);  // bottom row: its second pixel masked
        put32(0x00);  // top row
    }
    return v;
}

TEST(IconResource, DecodesEveryDepthBottomUpWithItsMask)
{
    // With one bit a pixel only the palette's first two colours exist: red and blue.
    struct
    {
        int nBits;
        // In order from the top left. The masked last pixel keeps its colour and gets alpha 0, so
        // white becomes 0x00FFFFFF.
        uint32_t pixels[4];
    } const cases[] = {
        {1, {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0x000000FF}},
        {4, {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0x00FFFFFF}},
        {8, {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0x00FFFFFF}},
        {24, {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0x00FFFFFF}},
        {32, {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0x00FFFFFF}},  // alpha all 0: the mask rules
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> dib = MakeDib(c.nBits);
        IconImage image;
        ASSERT_TRUE(DecodeIconImage(dib.data(), dib.size(), image)) << c.nBits;
        ASSERT_EQ(image.nWidth, 2);
        ASSERT_EQ(image.nHeight, 2);
        ASSERT_EQ(image.argb.size(), 4u);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(image.argb[i], c.pixels[i]) << c.nBits << " bits, pixel " << i;
        }
    }
}

TEST(IconResource, AlphaOfA32BitImageWinsOverItsMask)
{
    for (bool bWithMask : {true, false})
    {
        std::vector<uint8_t> dib = MakeDib(32, bWithMask, 0x7F);
        IconImage image;
        ASSERT_TRUE(DecodeIconImage(dib.data(), dib.size(), image)) << bWithMask;
        EXPECT_EQ(image.argb[0], 0x7FFF0000u);
        // This is the pixel the mask makes transparent, yet it keeps alpha 0x7F. The colour is not
        // scaled by the alpha.
        EXPECT_EQ(image.argb[3], 0x7FFFFFFFu);
    }
    // Without alpha a mask is needed; so it is for every paletted or 24-bit image.
    for (int nBits : {4, 24, 32})
    {
        std::vector<uint8_t> dib = MakeDib(nBits, false);
        IconImage image;
        EXPECT_FALSE(DecodeIconImage(dib.data(), dib.size(), image)) << nBits;
    }
}

TEST(IconResource, RefusesWhatItCannotDecode)
{
    struct
    {
        const char* pszWhat;
        // Offset into the 4-bit bitmap of the one byte to change. Setting byte 1 to 0x10 turns the
        // header size 40 into 0x1028, or 4136, far beyond the data; 17 palette colours are one
        // more than 4 bits can index.
        size_t nOffset;
        uint8_t nValue;
    } const cases[] = {
        {"16 bits per pixel", 14, 16},
        {"compressed", 16, 1},
        {"odd stored height", 8, 3},
        {"header size past the data", 1, 0x10},
        {"palette larger than the depth allows", 32, 17},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> dib = MakeDib(4);
        dib[c.nOffset] = c.nValue;
        IconImage image;
        EXPECT_FALSE(DecodeIconImage(dib.data(), dib.size(), image)) << c.pszWhat;
    }
    std::vector<uint8_t> dib = MakeDib(8);
    // The 8-bit bitmap has 1080 bytes: header 40, palette 1024, pixels 8, mask 8. The last cut, at
    // 1071, still loses the whole mask and a byte of the pixels.
    for (size_t n = 0; n + 8 < dib.size(); n += 7)
    {
        std::vector<uint8_t> cut(dib.begin(), dib.begin() + static_cast<long>(n));
        IconImage image;
        EXPECT_FALSE(DecodeIconImage(cut.data(), cut.size(), image)) << "cut at " << n;
    }
}

TEST(IconResource, PngImagesPassThroughWithTheirSize)
{
    // Signature and an IHDR chunk of a 48 x 40 image; the window system decodes the rest.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0,
                                      0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 48,
                                      0,    0,   0,   40,  8,    6,    0,    0,    0};
    IconImage image;
    ASSERT_TRUE(DecodeIconImage(png.data(), png.size(), image));
    // Width and height differ, so reading them in the wrong order would show.
    EXPECT_EQ(image.nWidth, 48);
    EXPECT_EQ(image.nHeight, 40);
    EXPECT_EQ(image.png, png);
    EXPECT_TRUE(image.argb.empty());
}

}  // namespace
