#include "core/platform/pictures/bmp_decoder.h"

#include "core/platform/pictures/file_read.h"
#include "core/platform/pictures/picture_format.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace
{
enum : std::uint32_t
{
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiAlphaBitfields = 6,
};

std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t I32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

// One colour channel of a bit-field pixel: where it sits and how to widen it to 8 bits.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        max = mask >> shift;
    }

    std::uint8_t Extract(std::uint32_t pixel) const
    {
        if (max == 0)
            return 0;
        // 64 bits: a channel may be up to 32 bits wide, and its value times 255 must not wrap.
        const std::uint64_t value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
    }
};

bool MasksAreValid(const std::uint32_t masks[3], int bitsPerPixel)
{
    const std::uint64_t limit = (std::uint64_t{1} << bitsPerPixel) - 1;
    for (int i = 0; i < 3; ++i)
    {
        if (masks[i] > limit)
            return false;
        // A channel must be one run of set bits, or empty.
        std::uint32_t m = masks[i];
        if (m == 0)
            continue;
        while ((m & 1) == 0)
            m >>= 1;
        if ((m & (m + 1)) != 0)
            return false;
    }
    return true;
}
} // namespace

namespace
{
// The fields of the info header the layout is made of, in the file's own types.
struct InfoHeader
{
    std::uint32_t size = 0; // 12 for the OS/2 core header
    std::int64_t width = 0;
    std::int64_t height = 0; // negative for a top-down file
    int planes = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t pixelOffset = 0; // from the file header
};

// The file header and the info header after it: the size, depth and compression.
DecodeResult ParseInfoHeader(const std::uint8_t* data, std::size_t size, InfoHeader& info,
                             BmpLayout& layout)
{
    if (size < 18 || data[0] != 'B' || data[1] != 'M')
        return DecodeResult::Failure("not a BMP file");
    info.pixelOffset = U32(data + 10);
    info.size = U32(data + 14);
    const std::uint8_t* h = data + 14;
    if (info.size == 12)
    {
        if (size < 14 + 12)
            return DecodeResult::Failure("truncated BMP header");
        info.width = U16(h + 4);
        info.height = U16(h + 6);
        info.planes = U16(h + 8);
        layout.bitsPerPixel = U16(h + 10);
        layout.paletteEntrySize = 3;
    }
    else if (info.size == 40 || info.size == 52 || info.size == 56 || info.size == 108 ||
             info.size == 124)
    {
        if (size < 14 + info.size)
            return DecodeResult::Failure("truncated BMP header");
        info.width = I32(h + 4);
        info.height = I32(h + 8);
        info.planes = U16(h + 12);
        layout.bitsPerPixel = U16(h + 14);
        info.compression = U32(h + 16);
        info.colorsUsed = U32(h + 32);
        layout.paletteEntrySize = 4;
    }
    else
    {
        return DecodeResult::Failure("unsupported BMP header size " + std::to_string(info.size));
    }

    if (info.planes != 1)
        return DecodeResult::Failure("BMP plane count is not 1");
    if (info.compression == kBiRle8 || info.compression == kBiRle4)
        return DecodeResult::Failure("RLE-compressed BMP is not supported");
    if (info.compression != kBiRgb && info.compression != kBiBitfields &&
        info.compression != kBiAlphaBitfields)
        return DecodeResult::Failure("unsupported BMP compression " +
                                     std::to_string(info.compression));

    layout.topDown = info.height < 0;
    const std::int64_t height = info.height < 0 ? -info.height : info.height;
    if (!IsSanePictureSize(info.width, height))
        return DecodeResult::Failure("BMP size " + std::to_string(info.width) + "x" +
                                     std::to_string(height) + " is out of range");
    layout.width = static_cast<int>(info.width);
    layout.height = static_cast<int>(height);
    return DecodeResult::Success();
}

// The colour masks: the standard ones for plain 16 and 32 bits, or the stored bit fields.
// Sets where the masks end, which is where a palette starts.
DecodeResult ParseColourMasks(const std::uint8_t* data, std::size_t size, const InfoHeader& info,
                              BmpLayout& layout)
{
    const int bpp = layout.bitsPerPixel;
    std::size_t masksEnd = 14 + info.size;
    if (info.compression == kBiRgb)
    {
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return DecodeResult::Failure("unsupported BMP bit depth " + std::to_string(bpp));
        if (bpp == 16)
        {
            layout.masks[0] = 0x7C00;
            layout.masks[1] = 0x03E0;
            layout.masks[2] = 0x001F;
        }
        else if (bpp == 32)
        {
            layout.masks[0] = 0xFF0000;
            layout.masks[1] = 0x00FF00;
            layout.masks[2] = 0x0000FF;
        }
    }
    else
    {
        if (bpp != 16 && bpp != 32)
            return DecodeResult::Failure("BMP bit fields need 16 or 32 bits per pixel");
        // The plain info header keeps the masks right after it; later headers contain them.
        if (info.size == 40)
            masksEnd += info.compression == kBiAlphaBitfields ? 16 : 12;
        if (size < masksEnd)
            return DecodeResult::Failure("truncated BMP colour masks");
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = U32(data + 14 + 40 + 4 * i);
        if (!MasksAreValid(layout.masks, bpp))
            return DecodeResult::Failure("invalid BMP colour masks");
    }
    layout.paletteOffset = masksEnd;
    return DecodeResult::Success();
}

// The palette of a picture with 8 bits per pixel or fewer: as many colours as it declares and
// as fit before the pixels.
DecodeResult ParsePalette(const InfoHeader& info, BmpLayout& layout)
{
    const std::uint32_t pixelOffset = info.pixelOffset;
    const int bpp = layout.bitsPerPixel;
    if (bpp > 8)
        return DecodeResult::Success();
    const std::uint32_t maxColors = 1u << bpp;
    layout.paletteCount = static_cast<int>(
        info.colorsUsed == 0 || info.colorsUsed > maxColors ? maxColors : info.colorsUsed);
    // Some writers declare more colours than they store: use what fits before the pixels.
    if (pixelOffset > layout.paletteOffset)
    {
        const std::size_t room = (pixelOffset - layout.paletteOffset) / layout.paletteEntrySize;
        if (room < static_cast<std::size_t>(layout.paletteCount))
            layout.paletteCount = static_cast<int>(room);
    }
    else
    {
        layout.paletteCount = 0;
    }
    if (layout.paletteCount == 0)
        return DecodeResult::Failure("BMP palette is missing");
    return DecodeResult::Success();
}

// Where the pixel rows lie, checked against the file's size.
DecodeResult ParsePixelData(const InfoHeader& info, std::uint64_t fileSize, BmpLayout& layout)
{
    const std::uint32_t pixelOffset = info.pixelOffset;
    if (pixelOffset < layout.paletteOffset)
        return DecodeResult::Failure("BMP pixel offset " + std::to_string(pixelOffset) +
                                     " points into the header");
    layout.pixelOffset = pixelOffset;
    layout.stride = ((static_cast<std::size_t>(layout.width) * layout.bitsPerPixel + 31) / 32) * 4;
    layout.dataEnd =
        std::uint64_t{pixelOffset} + static_cast<std::uint64_t>(layout.stride) * layout.height;
    if (layout.dataEnd > fileSize)
        return DecodeResult::Failure("BMP pixel data is truncated (needs " +
                                     std::to_string(layout.dataEnd) + " bytes, file has " +
                                     std::to_string(fileSize) + ")");
    return DecodeResult::Success();
}
} // namespace

DecodeResult ParseBmpLayout(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize,
                            BmpLayout& layout)
{
    InfoHeader info;
    DecodeResult result = ParseInfoHeader(data, size, info, layout);
    if (result.ok)
        result = ParseColourMasks(data, size, info, layout);
    if (result.ok)
        result = ParsePalette(info, layout);
    if (result.ok)
        result = ParsePixelData(info, fileSize, layout);
    return result;
}

namespace
{
// Reads a BMP's stored rows a band at a time: few reads, and never more of the file in memory
// than a band, whatever size the header claims.
constexpr std::size_t kBandBytes = 256 * 1024;

// Converts one stored row to RGB triplets.
class RowConverter
{
  public:
    RowConverter(const BmpLayout& layout, const std::uint8_t (&palette)[256][3])
        : m_layout(layout), m_palette(palette), m_red(layout.masks[0]), m_green(layout.masks[1]),
          m_blue(layout.masks[2])
    {
    }

    void Convert(const std::uint8_t* src, std::uint8_t* out) const
    {
        const int bpp = m_layout.bitsPerPixel;
        const int width = m_layout.width;
        if (bpp == 24)
        {
            for (int x = 0; x < width; ++x, out += 3, src += 3)
            {
                out[0] = src[2];
                out[1] = src[1];
                out[2] = src[0];
            }
            return;
        }
        for (int x = 0; x < width; ++x, out += 3)
        {
            if (bpp <= 8)
            {
                const int bitPos = x * bpp;
                const int shift = 8 - bpp - (bitPos & 7);
                const int index = (src[bitPos >> 3] >> shift) & ((1 << bpp) - 1);
                const std::uint8_t* c = m_palette[index];
                out[0] = c[0];
                out[1] = c[1];
                out[2] = c[2];
            }
            else
            {
                const std::uint32_t pixel = bpp == 16 ? U16(src + x * 2) : U32(src + x * 4);
                out[0] = m_red.Extract(pixel);
                out[1] = m_green.Extract(pixel);
                out[2] = m_blue.Extract(pixel);
            }
        }
    }

  private:
    const BmpLayout& m_layout;
    const std::uint8_t (&m_palette)[256][3];
    Channel m_red, m_green, m_blue;
};

DecodeResult Truncated()
{
    return DecodeResult::Failure("BMP pixel data is truncated (the file shrank while it was read)");
}

DecodeResult ReadFailed()
{
    return DecodeResult::Failure(SystemError("read"));
}
} // namespace

DecodeResult StreamBmp(int fd, RgbRowReceiver& receiver, const DecodeStop& stop)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return DecodeResult::Failure(SystemError("fstat"));
    std::uint8_t head[kBmpHeaderBytes];
    const ssize_t headSize = ReadAt(fd, head, sizeof head, 0);
    if (headSize < 0)
        return ReadFailed();
    // The layout is checked against the file's size before anything is allocated: a file
    // shorter than the pixel data its header declares is refused here.
    BmpLayout layout;
    DecodeResult parsed = ParseBmpLayout(head, static_cast<std::size_t>(headSize),
                                         static_cast<std::uint64_t>(st.st_size), layout);
    if (!parsed.ok)
        return parsed;

    // Palette entries are stored blue, green, red; an index past the palette shows black.
    std::uint8_t palette[256][3] = {};
    if (layout.paletteCount > 0)
    {
        std::uint8_t stored[256 * 4];
        const std::size_t bytes =
            static_cast<std::size_t>(layout.paletteCount) * layout.paletteEntrySize;
        const ssize_t got = ReadAt(fd, stored, bytes, static_cast<off_t>(layout.paletteOffset));
        if (got < 0)
            return ReadFailed();
        if (static_cast<std::size_t>(got) < bytes)
            return Truncated();
        for (int i = 0; i < layout.paletteCount; ++i)
        {
            const std::uint8_t* e = stored + i * layout.paletteEntrySize;
            palette[i][0] = e[2];
            palette[i][1] = e[1];
            palette[i][2] = e[0];
        }
    }
    const RowConverter converter(layout, palette);

    receiver.Start(layout.width, layout.height);
    const int height = layout.height;
    const int bandRows = static_cast<int>(
        std::clamp<std::size_t>(kBandBytes / layout.stride, 1, static_cast<std::size_t>(height)));
    std::vector<std::uint8_t> band(static_cast<std::size_t>(bandRows) * layout.stride);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(layout.width) * 3);
    // Rows go out top row first; a bottom-up file stores the band's rows the other way round.
    for (int top = 0; top < height; top += bandRows)
    {
        const int rows = std::min(bandRows, height - top);
        bool wanted = false;
        for (int y = top; y < top + rows && !wanted; ++y)
            wanted = receiver.Wants(y);
        if (!wanted)
            continue;
        if (stop && stop())
            return DecodeResult::Failure(kDecodeStopped);
        const int firstStored = layout.topDown ? top : height - top - rows;
        const std::size_t bytes = static_cast<std::size_t>(rows) * layout.stride;
        const off_t offset = static_cast<off_t>(
            layout.pixelOffset + static_cast<std::uint64_t>(firstStored) * layout.stride);
        const ssize_t got = ReadAt(fd, band.data(), bytes, offset);
        if (got < 0)
            return ReadFailed();
        if (static_cast<std::size_t>(got) < bytes)
            return Truncated();
        for (int y = top; y < top + rows; ++y)
        {
            if (!receiver.Wants(y))
                continue;
            const int stored = layout.topDown ? y : height - 1 - y;
            converter.Convert(band.data() +
                                  static_cast<std::size_t>(stored - firstStored) * layout.stride,
                              rgb.data());
            receiver.Take(y, rgb.data());
        }
    }
    return DecodeResult::Success();
}
