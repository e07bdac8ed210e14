// The pixels of the test icon, shared by the program that writes the .ico and the tests that
// read it back from the compiled resources.
#ifndef TESTS_FRAMEWORK_RESOURCES_TEST_ICON_PATTERN_H
#define TESTS_FRAMEWORK_RESOURCES_TEST_ICON_PATTERN_H

#include <cstdint>

// The images of the icon, in the order the .ico lists them.
struct TestIconFormat
{
    int nSize;
    int nBits;
};
constexpr TestIconFormat kTestIconFormats[] = {{16, 4}, {32, 8}, {32, 32}};

// Palette of the paletted images: index 0 black, 1 red, 2 blue, 3 green.
constexpr uint32_t kTestPalette[4] = {0x000000, 0xFF0000, 0x0000FF, 0x00FF00};

// Palette index of pixel (x, y), y counted from the top: red below the diagonal, blue on and
// above it, and a green top row, so that a decoder that flips the rows is caught.
inline int TestIconIndex(int nSize, int x, int y)
{
    (void)nSize;
    if (y == 0)
    {
        return 3;
    }
    return x < y ? 1 : 2;
}

// Whether the AND mask makes pixel (x, y) transparent: the top-left and bottom-right corners.
inline bool TestIconMasked(int nSize, int x, int y)
{
    return (x == 0 && y == 0) || (x == nSize - 1 && y == nSize - 1);
}

// The colour the reader must give for pixel (x, y) of the image, as 0xAARRGGBB. The 32-bit
// image carries its own alpha (half transparent on the left half) and no mask bits.
inline uint32_t TestIconExpectedPixel(const TestIconFormat& format, int x, int y)
{
    uint32_t nRgb = kTestPalette[TestIconIndex(format.nSize, x, y)];
    if (format.nBits == 32)
    {
        return (x < format.nSize / 2 ? 0x80000000u : 0xFF000000u) | nRgb;
    }
    return TestIconMasked(format.nSize, x, y) ? nRgb : (0xFF000000u | nRgb);
}

#endif  // TESTS_FRAMEWORK_RESOURCES_TEST_ICON_PATTERN_H
