#include "core/platform/picture_stream.h"

#include "core/platform/bmp_decoder.h"
#include "core/platform/file_read.h"
#include "core/platform/jpeg_decoder.h"
#include "core/platform/picture_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The BMP decoder works on memory; read only the part the headers say holds pixels. The
// buffer is not zeroed first: every byte the decoder looks at is read from the file.
std::string StreamBmpFile(int fd, RgbRowReceiver& receiver)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return SystemError("fstat");
    std::uint8_t head[kBmpHeaderBytes];
    const ssize_t headSize = ReadAt(fd, head, sizeof head, 0);
    if (headSize < 0)
        return SystemError("read");
    BmpLayout layout;
    std::string error = ParseBmpLayout(head, static_cast<std::size_t>(headSize),
                                       static_cast<std::uint64_t>(st.st_size), layout);
    if (!error.empty())
        return error;
    const std::size_t size = static_cast<std::size_t>(layout.dataEnd);
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size]);
    const ssize_t got = ReadAt(fd, data.get(), size, 0);
    if (got < 0)
        return SystemError("read");
    return StreamBmp(data.get(), static_cast<std::size_t>(got), receiver);
}
} // namespace

std::string StreamPictureFile(const std::string& path, int coverWidth, int coverHeight,
                              RgbRowReceiver& receiver)
{
    FilePtr file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return SystemError("open");
    std::uint8_t head[3];
    const ssize_t headSize = ReadAt(fileno(file.get()), head, sizeof head, 0);
    if (headSize < 0)
        return SystemError("read");
    switch (SniffPictureFormat(head, static_cast<std::size_t>(headSize)))
    {
    case PictureFormat::Jpeg:
        return StreamJpeg(file.get(), coverWidth, coverHeight, receiver);
    case PictureFormat::Bmp:
        return StreamBmpFile(fileno(file.get()), receiver);
    case PictureFormat::Unknown:
        break;
    }
    return "neither a BMP nor a JPEG file";
}
