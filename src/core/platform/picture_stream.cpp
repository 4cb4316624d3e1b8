/*
 * Picks the decoder for an open picture by its first bytes and lets it push the rows to the
 * receiver, so no whole image is returned.
 */
#include "core/platform/picture_stream.h"

#include "core/platform/bmp_decoder.h"
#include "core/platform/file_read.h"
#include "core/platform/jpeg_decoder.h"
#include "core/platform/picture_format.h"

std::string StreamPicture(int fd, int coverWidth, int coverHeight, RgbRowReceiver& receiver)
{
    std::uint8_t head[3];
    const ssize_t headSize = ReadAt(fd, head, sizeof head, 0);
    if (headSize < 0)
        return SystemError("read");
    // `headSize` can be under 3 for a very short file, so the real count is passed.
    switch (SniffPictureFormat(head, static_cast<std::size_t>(headSize)))
    {
    case PictureFormat::Jpeg:
        return StreamJpeg(fd, coverWidth, coverHeight, receiver);
    case PictureFormat::Bmp:
        return StreamBmp(fd, receiver, {});
    case PictureFormat::Unknown:
        break;
    }
    return "neither a BMP nor a JPEG file";
}
