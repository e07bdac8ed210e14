// Writes the test icon: a .ico file with the images of kTestIconFormats, drawn from
// test_icon_pattern.h. Usage: make_test_icon <output.ico>
#include "test_icon_pattern.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Encodes every image to its own byte vector first, because the directory at the front of the file
// needs each image's size and offset. The file is then assembled in memory and written in one
// call. Put16 and Put32 emit the low byte first, so the output does not depend on the host's byte
// order. Exit code 2 means wrong usage, 1 a failed write.
void Put16(std::vector<uint8_t>& v, uint32_t n)
{
    v.push_back(static_cast<uint8_t>(n));
    v.push_back(static_cast<uint8_t>(n >> 8));
}

void Put32(std::vector<uint8_t>& v, uint32_t n)
{
    Put16(v, n & 0xFFFF);
    Put16(v, n >> 16);
}

// A device-independent bitmap as icons store it: header with the doubled height, palette,
// colour rows bottom-up, then the AND mask rows bottom-up.
std::vector<uint8_t> MakeDib(const TestIconFormat& format)
{
    const int n = format.nSize;
    const int nBits = format.nBits;
    const int nPalette = nBits <= 8 ? (1 << nBits) : 0;
    // Rows are padded to whole 32-bit words: 16 pixels of 4 bits are 64 bits, so 8 bytes; their
    // mask row is 16 bits, padded to 4 bytes.
    const size_t nColorStride = ((static_cast<size_t>(n) * nBits + 31) / 32) * 4;
    const size_t nMaskStride = ((static_cast<size_t>(n) + 31) / 32) * 4;

    std::vector<uint8_t> v;
    Put32(v, 40);
    Put32(v, n);
    Put32(v, 2 * n);
    Put16(v, 1);
    Put16(v, nBits);
    Put32(v, 0);
    Put32(v, static_cast<uint32_t>((nColorStride + nMaskStride) * n));
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    // The header's colour count is 0, which stands for the full palette, so all 16 or 256 entries
    // must be written. Those past the four pattern colours are grey filler.
    for (int i = 0; i < nPalette; ++i)
    {
        uint32_t nRgb = i < 4 ? kTestPalette[i] : 0x808080;
        v.push_back(static_cast<uint8_t>(nRgb));
        v.push_back(static_cast<uint8_t>(nRgb >> 8));
        v.push_back(static_cast<uint8_t>(nRgb >> 16));
        v.push_back(0);
    }
    for (int y = n - 1; y >= 0; --y)
    {
        std::vector<uint8_t> row(nColorStride, 0);
        for (int x = 0; x < n; ++x)
        {
            int nIndex = TestIconIndex(n, x, y);
            if (nBits == 4)
            {
                // Two pixels share a byte, the left one in the high half: index 3 at x = 0 and x =
                // 1 gives 0x30, then 0x33.
                row[x / 2] |= static_cast<uint8_t>(nIndex << (x % 2 == 0 ? 4 : 0));
            }
            else if (nBits == 8)
            {
                row[x] = static_cast<uint8_t>(nIndex);
            }
            else
            {
                uint32_t nArgb = TestIconExpectedPixel(format, x, y);
                for (int k = 0; k < 4; ++k)
                {
                    // Low byte first gives blue, green, red, alpha: 0x800000FF becomes FF 00 00
                    // 80.
                    row[x * 4 + k] = static_cast<uint8_t>(nArgb >> (8 * k));
                }
            }
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    for (int y = n - 1; y >= 0; --y)
    {
        std::vector<uint8_t> row(nMaskStride, 0);
        for (int x = 0; x < n; ++x)
        {
            if (nBits != 32 && TestIconMasked(n, x, y))
            {
                // The leftmost pixel is the highest bit: x = 31 sets 0x01 in row[3].
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_test_icon <output.ico>\n");
        return 2;
    }
    const size_t nCount = sizeof kTestIconFormats / sizeof kTestIconFormats[0];
    std::vector<std::vector<uint8_t>> images;
    for (const TestIconFormat& format : kTestIconFormats)
    {
        images.push_back(MakeDib(format));
    }

    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(nCount));
    // Image data starts after the 6-byte header and the 16-byte entries: at 54 for three images.
    uint32_t nOffset = static_cast<uint32_t>(6 + 16 * nCount);
    for (size_t i = 0; i < nCount; ++i)
    {
        const TestIconFormat& format = kTestIconFormats[i];
        file.push_back(static_cast<uint8_t>(format.nSize));
        file.push_back(static_cast<uint8_t>(format.nSize));
        // A 256-colour count does not fit in this byte and is stored as 0.
        file.push_back(static_cast<uint8_t>(format.nBits == 4 ? 16 : 0));
        file.push_back(0);
        Put16(file, 1);
        Put16(file, format.nBits);
        Put32(file, static_cast<uint32_t>(images[i].size()));
        Put32(file, nOffset);
        nOffset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images)
    {
        file.insert(file.end(), image.begin(), image.end());
    }

    std::FILE* pFile = std::fopen(argv[1], "wb");
    if (!pFile)
    {
        std::perror(argv[1]);
        return 1;
    }
    bool bOk = std::fwrite(file.data(), 1, file.size(), pFile) == file.size();
    // fclose comes first in the expression so that it runs even after a short write; its own
    // failure counts too, as buffered bytes may only be written then.
    bOk = std::fclose(pFile) == 0 && bOk;
    if (!bOk)
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
