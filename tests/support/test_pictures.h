#pragma once
// Small pictures written in memory by the tests, so that no sample files are needed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace test_pictures
{
struct Rgb
{
    std::uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

using PixelFunction = std::function<Rgb(int x, int y)>;

/// Every pixel in one colour, given as 0xRRGGBB.
inline PixelFunction Solid(std::uint32_t rgb)
{
    const Rgb colour{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb)};
    return [colour](int, int) { return colour; };
}

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// A plain 24-bit bottom-up BMP with a 40-byte info header.
inline std::vector<std::uint8_t> Bmp24(int width, int height, const PixelFunction& pixel)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t dataSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, 54 + dataSize, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, dataSize, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int row = height - 1; row >= 0; --row)
    {
        for (int x = 0; x < width; ++x)
        {
            const Rgb c = pixel(x, row);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

/// A JPEG made by libjpeg itself. `colorSpace` is JCS_RGB, JCS_GRAYSCALE (pixel's red is the
/// grey level) or JCS_CMYK (libjpeg writes an Adobe marker; values are stored inverted, as
/// Adobe's programs do: 255 = no ink).
inline std::vector<std::uint8_t> Jpeg(int width, int height, const PixelFunction& pixel,
                                      J_COLOR_SPACE colorSpace = JCS_RGB, int quality = 95,
                                      const std::vector<jpeg_scan_info>& scans = {},
                                      const std::vector<std::uint8_t>& app1 = {},
                                      bool arithmetic = false)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.in_color_space = colorSpace;
    cinfo.input_components = colorSpace == JCS_GRAYSCALE ? 1 : colorSpace == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    if (!scans.empty())
    {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (!app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x)
        {
            const Rgb c = pixel(x, y);
            JSAMPLE* p = row.data() + x * cinfo.input_components;
            if (colorSpace == JCS_GRAYSCALE)
            {
                p[0] = c.r;
            }
            else if (colorSpace == JCS_CMYK)
            {
                p[0] = c.r; // inverted cyan = red
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255; // no black ink
            }
            else
            {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

/// libjpeg's own progressive scan script for a picture of `components` colour components (1 or
/// 3): the one cjpeg -progressive and jpegtran -progressive write.
inline std::vector<jpeg_scan_info> SimpleProgression(int components)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    cinfo.input_components = components;
    jpeg_set_defaults(&cinfo);
    jpeg_simple_progression(&cinfo);
    std::vector<jpeg_scan_info> scans(cinfo.scan_info, cinfo.scan_info + cinfo.num_scans);
    jpeg_destroy_compress(&cinfo);
    return scans;
}

/// A progressive scan script that sends every DCT coefficient of every component in a scan of
/// its own: 1 + 63 x components scans (64 for grey, 190 for colour). Legal, but more than any
/// encoder writes.
inline std::vector<jpeg_scan_info> ScanPerCoefficient(int components)
{
    std::vector<jpeg_scan_info> scans;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c)
        dc.component_index[c] = c;
    scans.push_back(dc);
    for (int c = 0; c < components; ++c)
        for (int k = 1; k < 64; ++k)
        {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = c;
            ac.Ss = k;
            ac.Se = k;
            scans.push_back(ac);
        }
    return scans;
}

/// An APP1 Exif segment's content whose first image directory holds the Orientation tag
/// (0x0112) as one SHORT `value`, after an unrelated entry, in either byte order.
inline std::vector<std::uint8_t> ExifOrientationSegment(int value, bool bigEndian = false)
{
    std::vector<std::uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
    auto put = [&](std::uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(
                static_cast<std::uint8_t>(bigEndian ? v >> (8 * (bytes - 1 - i)) : v >> (8 * i)));
    };
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);      // the first directory follows the header
    put(2, 2);      // two entries
    put(0x010F, 2); // Make, ASCII "abc", held in place
    put(2, 2);
    put(4, 4);
    put(0x61626300, 4);
    put(0x0112, 2); // Orientation, one SHORT
    put(3, 2);
    put(1, 4);
    put(static_cast<std::uint32_t>(value), 2);
    put(0, 2);
    put(0, 4); // no next directory
    return out;
}

inline bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
} // namespace test_pictures
