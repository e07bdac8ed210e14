// Icons read from the resources. An icon group (RT_GROUP_ICON) lists the images of one icon,
// each by size, colour depth and the id of the RT_ICON resource that holds it. An image is a
// device-independent bitmap (header, palette, colour bits, AND mask; the header's height counts
// both bitmaps) or a PNG file.
#ifndef FRAMEWORK_RESOURCES_ICON_RESOURCE_H
#define FRAMEWORK_RESOURCES_ICON_RESOURCE_H

#include "framework/resources/resource_image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One image of an icon, ready for the window system. Either argb holds nWidth * nHeight pixels,
// rows top to bottom, each 0xAARRGGBB (not premultiplied), or the image was stored as PNG and
// png holds the file's bytes for the window system to decode (argb then empty; nWidth and
// nHeight come from the PNG header).
struct IconImage
{
    int nWidth = 0, nHeight = 0;
    std::vector<uint32_t> argb;
    std::vector<uint8_t> png;
};

// One entry of an icon group. A stored width or height of 0 means 256.
struct IconGroupEntry
{
    int nWidth = 0, nHeight = 0;
    uint8_t nColorCount = 0;
    uint16_t nPlanes = 0;
    uint16_t nBitCount = 0;
    uint32_t dwBytesInRes = 0;
    uint16_t nIconId = 0;  // name of the RT_ICON resource

    // Bits per pixel: nPlanes * nBitCount, or derived from nColorCount when those are 0.
    int GetDepth() const;
};

// Parses an RT_GROUP_ICON resource. Returns false when it is malformed or not an icon group.
bool ParseIconGroup(const uint8_t* pData, size_t nSize, std::vector<IconGroupEntry>& vecEntries);

// Chooses the image to show at cx x cy: an image of exactly that size, of the highest colour
// depth among them; else the smallest larger image (highest depth), else the largest smaller
// one. Returns the index in vecEntries, or -1 when it is empty.
int ChooseIconImage(const std::vector<IconGroupEntry>& vecEntries, int cx, int cy);

// Decodes an RT_ICON resource: a DIB of 1, 4, 8, 24 or 32 bits per pixel (uncompressed), with
// its AND mask (a set mask bit makes the pixel transparent; a 32-bit image with any non-zero
// alpha uses its alpha instead), or a PNG passed through. Returns false for anything else.
bool DecodeIconImage(const uint8_t* pData, size_t nSize, IconImage& image);

// Loads icon group idGroup, chooses its image for cx x cy and decodes it. Returns false when
// the group or its image is absent or cannot be decoded.
bool LoadIconImage(const CResourceImage& resources, const ResourceId& idGroup, uint16_t nLanguage,
                   int cx, int cy, IconImage& image);

#endif  // FRAMEWORK_RESOURCES_ICON_RESOURCE_H
