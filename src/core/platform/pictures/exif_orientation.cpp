#include "core/platform/pictures/exif_orientation.h"

#include <cstring>

namespace
{
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// Reads the TIFF structure of an Exif segment in its own byte order; every read is checked
// against the segment's end.
class TiffReader
{
  public:
    TiffReader(const std::uint8_t* data, std::size_t size, bool bigEndian)
        : m_data(data), m_size(size), m_bigEndian(bigEndian)
    {
    }

    bool Fits(std::size_t offset, std::size_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }
    std::uint16_t U16(std::size_t at) const
    {
        const std::uint8_t* p = m_data + at;
        return static_cast<std::uint16_t>(m_bigEndian ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
    }
    std::uint32_t U32(std::size_t at) const
    {
        const std::uint32_t high = U16(m_bigEndian ? at : at + 2);
        const std::uint32_t low = U16(m_bigEndian ? at + 2 : at);
        return high << 16 | low;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    bool m_bigEndian;
};
} // namespace

int ExifOrientation(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!data || size < sizeof kExifHeader + 8 ||
        std::memcmp(data, kExifHeader, sizeof kExifHeader) != 0)
        return kOrientationAsStored;
    const std::uint8_t* tiff = data + sizeof kExifHeader;
    const std::size_t tiffSize = size - sizeof kExifHeader;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (!(tiff[0] == 'I' && tiff[1] == 'I'))
        return kOrientationAsStored;
    const TiffReader reader(tiff, tiffSize, bigEndian);
    if (reader.U16(2) != 42)
        return kOrientationAsStored;

    // The first image directory: a count, then 12-byte entries of tag, type, count and value.
    const std::uint32_t directory = reader.U32(4);
    if (!reader.Fits(directory, 2))
        return kOrientationAsStored;
    const std::uint16_t entries = reader.U16(directory);
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::size_t entry = directory + 2 + std::size_t{12} * i;
        if (!reader.Fits(entry, 12))
            break;
        if (reader.U16(entry) != kOrientationTag)
            continue;
        // One SHORT, held in the first two bytes of the value field.
        if (reader.U16(entry + 2) != kTypeShort || reader.U32(entry + 4) != 1)
            return kOrientationAsStored;
        const int value = reader.U16(entry + 8);
        return value >= 1 && value <= 8 ? value : kOrientationAsStored;
    }
    return kOrientationAsStored;
}
