#include "core/platform/pictures/picture_stream.h"

#include "core/platform/pictures/bmp_decoder.h"
#include "core/platform/pictures/file_read.h"
#include "core/platform/pictures/jpeg_decoder.h"
#include "core/platform/pictures/picture_format.h"
#include "core/platform/system/quit_signal_watch.h"

DecodeResult StreamPicture(int fd, int coverWidth, int coverHeight, RgbRowReceiver& receiver)
{
    // A large picture can take a while (a progressive JPEG near the limits takes seconds): a
    // quit signal meanwhile ends the decode at once, and the program then ends as it would.
    const QuitSignalWatch quit;
    const DecodeStop stop = [&quit] { return quit.Arrived(); };
    std::uint8_t head[3];
    const ssize_t headSize = ReadAt(fd, head, sizeof head, 0);
    if (headSize < 0)
        return DecodeResult::Failure(SystemError("read"));
    switch (SniffPictureFormat(head, static_cast<std::size_t>(headSize)))
    {
    case PictureFormat::Jpeg:
        return StreamJpeg(fd, coverWidth, coverHeight, receiver, stop);
    case PictureFormat::Bmp:
        return StreamBmp(fd, receiver, stop);
    case PictureFormat::Unknown:
        break;
    }
    return DecodeResult::Failure("neither a BMP nor a JPEG file");
}
