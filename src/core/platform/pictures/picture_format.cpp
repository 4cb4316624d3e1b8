#include "core/platform/pictures/picture_format.h"

PictureFormat SniffPictureFormat(const std::uint8_t* data, std::size_t size)
{
    // JPEG starts with the SOI marker followed by the next marker's 0xFF.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return PictureFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}
