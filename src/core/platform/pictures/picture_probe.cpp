/*
 * Reads the first kBmpHeaderBytes of the file, lets those bytes pick the format, then either
 * parses the same buffer as a BMP header or has ReadJpegHeader go through the file itself. The
 * last step derives ok from probe.error being empty, so a branch that refuses a file has to leave
 * a message.
 */
#include "core/platform/pictures/picture_probe.h"

#include "core/platform/pictures/bmp_decoder.h"
#include "core/platform/pictures/file_read.h"
#include "core/platform/pictures/jpeg_decoder.h"

#include <sys/stat.h>

PictureProbe ProbePicture(int fd)
{
    PictureProbe probe;
    std::uint8_t head[kBmpHeaderBytes];
    const ssize_t headSize = ReadAt(fd, head, sizeof head, 0);
    if (headSize < 0)
    {
        probe.error = SystemError("read");
        return probe;
    }
    if (headSize == 0)
    {
        probe.error = "the file is empty";
        return probe;
    }
    probe.format = SniffPictureFormat(head, static_cast<std::size_t>(headSize));
    if (probe.format == PictureFormat::Bmp)
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
        {
            probe.error = SystemError("fstat");
            return probe;
        }
        BmpLayout layout;
        probe.error = ParseBmpLayout(head, static_cast<std::size_t>(headSize),
                                     static_cast<std::uint64_t>(st.st_size), layout)
                          .error;
        probe.width = layout.width;
        probe.height = layout.height;
    }
    else if (probe.format == PictureFormat::Jpeg)
    {
        JpegHeader header = ReadJpegHeader(fd);
        probe.error = header.error;
        probe.width = header.width;
        probe.height = header.height;
        // Tested only when the header parsed, so that the reader's own error is not overwritten.
        // 20000x5000 is exactly 100,000,000 pixels and passes; 20000x5001 is refused.
        if (header.ok && !IsSanePictureSize(header.width, header.height))
            probe.error = "JPEG size " + std::to_string(header.width) + "x" +
                          std::to_string(header.height) + " is out of range";
    }
    else
    {
        probe.error = "neither a BMP nor a JPEG file";
    }
    probe.ok = probe.error.empty();
    return probe;
}
