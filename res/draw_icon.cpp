// Draws kovix's icon and writes it as an icon file and as PNG files for the desktop's icon theme.
// The icon file holds the sizes Windows asks for at the scales of its displays (16 to 64 for
// small icons, lists and the taskbar at 100 % to 200 %, 256 for large views): 32-bit images with
// alpha and an AND mask, and the 256 pixel image as PNG, as Windows Vista and later read it.
//
// Usage: draw_icon <ico file> [<size> <png file>]...
//
// The picture is three white bars rising from left to right on a blue rounded square: a run put
// back in order. It is described on a 16-unit grid and rendered with 8 x 8 samples per pixel, so
// every size comes from the same drawing and the 16, 32, 48 and 64 pixel images have crisp edges.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgba
{
    double dR, dG, dB, dA;  // straight (not premultiplied) components, 0..1
};

struct RoundRect
{
    double dLeft, dTop, dRight, dBottom, dRadius;  // in grid units (0..16)

    bool Contains(double x, double y) const
    {
        if (x < dLeft || x >= dRight || y < dTop || y >= dBottom)
        {
            return false;
        }
        const double cx = x < dLeft + dRadius    ? dLeft + dRadius
                          : x > dRight - dRadius ? dRight - dRadius
                                                 : x;
        const double cy = y < dTop + dRadius      ? dTop + dRadius
                          : y > dBottom - dRadius ? dBottom - dRadius
                                                  : y;
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= dRadius * dRadius;
    }
};

struct Layer
{
    RoundRect shape;
    Rgba colour;
};

// Back to front.
std::vector<Layer> Drawing()
{
    const Rgba outline{0.07, 0.22, 0.45, 1.0};
    const Rgba fill{0.16, 0.42, 0.78, 1.0};
    const Rgba shadow{0.05, 0.16, 0.36, 0.55};
    const Rgba bar{1.0, 1.0, 1.0, 1.0};
    std::vector<Layer> layers{
        {{0.0, 0.0, 16.0, 16.0, 3.0}, outline},
        {{1.0, 1.0, 15.0, 15.0, 2.0}, fill},
    };
    const std::array<double, 3> tops{9.0, 6.0, 3.0};
    for (size_t i = 0; i < tops.size(); ++i)
    {
        const double left = 3.0 + 4.0 * static_cast<double>(i);
        layers.push_back({{left + 0.5, tops[i] + 0.5, left + 2.5, 13.5, 0.0}, shadow});
        layers.push_back({{left, tops[i], left + 2.0, 13.0, 0.0}, bar});
    }
    return layers;
}

// Renders the drawing at nSize x nSize; rows top to bottom, bytes R, G, B, A.
std::vector<uint8_t> Render(int nSize)
{
    const std::vector<Layer> layers = Drawing();
    const int nSamples = 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(nSize) * nSize * 4);
    for (int py = 0; py < nSize; ++py)
    {
        for (int px = 0; px < nSize; ++px)
        {
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums over the samples
            for (int sy = 0; sy < nSamples; ++sy)
            {
                for (int sx = 0; sx < nSamples; ++sx)
                {
                    const double x = (px + (sx + 0.5) / nSamples) * 16.0 / nSize;
                    const double y = (py + (sy + 0.5) / nSamples) * 16.0 / nSize;
                    double sr = 0, sg = 0, sb = 0, sa = 0;
                    for (const Layer& layer : layers)
                    {
                        if (layer.shape.Contains(x, y))
                        {
                            const double la = layer.colour.dA;
                            sr = layer.colour.dR * la + sr * (1 - la);
                            sg = layer.colour.dG * la + sg * (1 - la);
                            sb = layer.colour.dB * la + sb * (1 - la);
                            sa = la + sa * (1 - la);
                        }
                    }
                    r += sr;
                    g += sg;
                    b += sb;
                    a += sa;
                }
            }
            const double n = nSamples * nSamples;
            uint8_t* p = &pixels[(static_cast<size_t>(py) * nSize + px) * 4];
            const double alpha = a / n;
            auto channel = [&](double premultiplied) {
                const double v = alpha > 0 ? premultiplied / n / alpha : 0.0;
                return static_cast<uint8_t>(v * 255.0 + 0.5);
            };
            p[0] = channel(r);
            p[1] = channel(g);
            p[2] = channel(b);
            p[3] = static_cast<uint8_t>(alpha * 255.0 + 0.5);
        }
    }
    return pixels;
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

// One icon image: a BITMAPINFOHEADER of doubled height, the colour bitmap bottom-up in
// B, G, R, A order, then the AND mask bottom-up, one bit a pixel, rows padded to 32 bits; a set
// mask bit marks a transparent pixel for readers that ignore the alpha channel.
std::vector<uint8_t> IconImage(int nSize)
{
    const std::vector<uint8_t> rgba = Render(nSize);
    std::vector<uint8_t> out;
    const uint32_t nMaskStride = ((nSize + 31) / 32) * 4;
    PutLe32(out, 40);
    PutLe32(out, nSize);
    PutLe32(out, nSize * 2);
    PutLe16(out, 1);
    PutLe16(out, 32);
    PutLe32(out, 0);
    PutLe32(out, nSize * nSize * 4 + nMaskStride * nSize);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    for (int y = nSize - 1; y >= 0; --y)
    {
        for (int x = 0; x < nSize; ++x)
        {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * nSize + x) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    }
    for (int y = nSize - 1; y >= 0; --y)
    {
        std::vector<uint8_t> row(nMaskStride, 0);
        for (int x = 0; x < nSize; ++x)
        {
            if (rgba[(static_cast<size_t>(y) * nSize + x) * 4 + 3] < 128)
            {
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> PngFile(int nSize);

std::vector<uint8_t> IconFile(const std::vector<int>& sizes)
{
    std::vector<std::vector<uint8_t>> images;
    for (int nSize : sizes)
    {
        images.push_back(nSize >= 256 ? PngFile(nSize) : IconImage(nSize));
    }
    std::vector<uint8_t> out;
    PutLe16(out, 0);
    PutLe16(out, 1);
    PutLe16(out, static_cast<uint32_t>(images.size()));
    uint32_t nOffset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        out.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(0);  // no palette
        out.push_back(0);
        PutLe16(out, 1);   // planes
        PutLe16(out, 32);  // bits per pixel
        PutLe32(out, static_cast<uint32_t>(images[i].size()));
        PutLe32(out, nOffset);
        nOffset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images)
    {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
        {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PutChunk(std::vector<uint8_t>& out, const char* pszType, const std::vector<uint8_t>& data)
{
    PutBe32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(pszType, pszType + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, Crc32(typed.data(), typed.size()));
}

// A PNG with 8-bit RGBA pixels, its image data in stored (uncompressed) deflate blocks: the
// files are a few kilobytes, so no compressor is needed.
std::vector<uint8_t> PngFile(int nSize)
{
    const std::vector<uint8_t> rgba = Render(nSize);
    std::vector<uint8_t> raw;
    for (int y = 0; y < nSize; ++y)
    {
        raw.push_back(0);  // filter: none
        const auto row = rgba.begin() + static_cast<ptrdiff_t>(y) * nSize * 4;
        raw.insert(raw.end(), row, row + nSize * 4);
    }
    std::vector<uint8_t> zlib{0x78, 0x01};
    for (size_t pos = 0; pos < raw.size() || pos == 0;)
    {
        const size_t n = std::min<size_t>(raw.size() - pos, 65535);
        const bool bLast = pos + n == raw.size();
        zlib.push_back(bLast ? 1 : 0);
        PutLe16(zlib, static_cast<uint32_t>(n));
        PutLe16(zlib, static_cast<uint32_t>(~n & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (bLast)
        {
            break;
        }
    }
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t c : raw)
    {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    PutBe32(zlib, (s2 << 16) | s1);

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, nSize);
    PutBe32(header, nSize);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}

bool WriteFile(const std::string& strPath, const std::vector<uint8_t>& data)
{
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    file.close();
    if (!file)
    {
        std::fprintf(stderr, "draw_icon: cannot write %s\n", strPath.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc % 2 != 0)
    {
        std::fprintf(stderr, "usage: draw_icon <ico file> [<size> <png file>]...\n");
        return 2;
    }
    if (!WriteFile(argv[1], IconFile({16, 20, 24, 32, 40, 48, 64, 256})))
    {
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const int nSize = std::atoi(argv[i]);
        if (nSize < 1 || nSize > 1024)
        {
            std::fprintf(stderr, "draw_icon: bad size %s\n", argv[i]);
            return 2;
        }
        if (!WriteFile(argv[i + 1], PngFile(nSize)))
        {
            return 1;
        }
    }
    return 0;
}
