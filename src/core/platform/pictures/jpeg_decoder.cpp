#include "core/platform/pictures/jpeg_decoder.h"

#include "core/platform/pictures/cover_geometry.h"
#include "core/platform/pictures/exif_orientation.h"
#include "core/platform/pictures/file_read.h"
#include "core/platform/pictures/picture_format.h"
#include "core/platform/pictures/upright_rows.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <vector>

namespace
{
// A progressive picture is sent in scans, each a pass over the whole picture. libjpeg's own
// progressive script has 10 (6 for grey) and optimising encoders a few dozen, but a forged file
// may hold hundreds of tiny scans that together cost minutes: refuse more than any encoder writes.
constexpr int kMaxScans = 100;
// A progressive (or other multi-scan) picture keeps every coefficient of the picture until its
// last scan: 2 bytes per sample, whatever scale it is decoded at. This allows any such picture of
// up to 44 megapixels with full colour resolution, 89 with the usual halved chroma; a picture
// sent in a single scan (every camera's) needs only a few rows, at any size.
constexpr long kMemoryLimit = 256L << 20;

// libjpeg reports errors through a callback that must not return: jump back to the caller
// instead of the library default, which calls exit().
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailWith(j_common_ptr cinfo, const char* why)
{
    auto* mgr = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(mgr->message, sizeof mgr->message, "%s", why);
    std::longjmp(mgr->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo)
{
    // Without backing store (files for what does not fit), the memory limit shows up as this.
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        FailWith(cinfo, "decoding would need more than 256 MiB");
    auto* mgr = reinterpret_cast<ErrorManager*>(cinfo->err);
    mgr->base.format_message(cinfo, mgr->message);
    std::longjmp(mgr->jump, 1);
}

// Warnings (premature end of data, corrupt entropy data) mean the picture is damaged; libjpeg
// would go on and fill the rest with grey.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        OnError(cinfo);
}

// libjpeg calls this between the rows and scans it decodes: the place to stop a decode that has
// become too much work, or that the caller no longer wants.
struct ProgressWatch
{
    jpeg_progress_mgr base{};
    const DecodeStop* stop = nullptr;

    static void OnProgress(j_common_ptr cinfo)
    {
        const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (decompress->input_scan_number > kMaxScans)
            FailWith(cinfo, "more than 100 scans; no encoder writes that many");
        const auto* self = reinterpret_cast<const ProgressWatch*>(cinfo->progress);
        if (self->stop && *self->stop && (*self->stop)())
            FailWith(cinfo, kDecodeStopped);
    }
};
static_assert(offsetof(ProgressWatch, base) == 0, "libjpeg sees the progress manager at the start");

// Owns a decompressor whose error manager jumps back here. No C++ object with a destructor may
// live between setjmp and the libjpeg calls, so the state sits in this struct, outside them.
struct Decompressor
{
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    ProgressWatch progress;

    explicit Decompressor(const DecodeStop* stop = nullptr)
    {
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = OnError;
        errors.base.emit_message = OnMessage;
        errors.message[0] = '\0';
        jpeg_create_decompress(&cinfo);
        cinfo.mem->max_memory_to_use = kMemoryLimit;
        progress.base.progress_monitor = ProgressWatch::OnProgress;
        progress.stop = stop;
        cinfo.progress = &progress.base;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// Reads an open file through a buffer with positioned reads, from its start, so that whoever
// else holds the descriptor keeps its offset. A 64 KiB buffer takes a sixteenth of the reads of
// jpeg_stdio_src's 4 KiB, and libjpeg-turbo's fast Huffman path, which needs a run of buffered
// bytes, is taken almost everywhere. End of file behaves as in jpeg_stdio_src: an empty file is
// an error, a truncated one a warning (which fails the decode here) followed by a fake EOI.
struct FileSource
{
    jpeg_source_mgr base{};
    int fd = -1;
    off_t offset = 0;
    bool startOfFile = true;
    std::vector<JOCTET> buffer;

    FileSource(int f, std::size_t bufferSize) : fd(f), buffer(bufferSize)
    {
        base.init_source = [](j_decompress_ptr cinfo) { Of(cinfo).startOfFile = true; };
        base.fill_input_buffer = Fill;
        base.skip_input_data = Skip;
        base.resync_to_restart = jpeg_resync_to_restart;
        base.term_source = [](j_decompress_ptr) {};
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    static FileSource& Of(j_decompress_ptr cinfo)
    {
        return *reinterpret_cast<FileSource*>(cinfo->src);
    }

    static boolean Fill(j_decompress_ptr cinfo)
    {
        FileSource& self = Of(cinfo);
        const ssize_t read = ReadAt(self.fd, self.buffer.data(), self.buffer.size(), self.offset);
        if (read < 0)
            ERREXIT(cinfo, JERR_FILE_READ);
        std::size_t got = static_cast<std::size_t>(read);
        self.offset += static_cast<off_t>(got);
        if (got == 0)
        {
            if (self.startOfFile)
                ERREXIT(cinfo, JERR_INPUT_EMPTY);
            WARNMS(cinfo, JWRN_JPEG_EOF);
            self.buffer[0] = 0xFF;
            self.buffer[1] = JPEG_EOI;
            got = 2;
        }
        self.base.next_input_byte = self.buffer.data();
        self.base.bytes_in_buffer = got;
        self.startOfFile = false;
        return TRUE;
    }

    static void Skip(j_decompress_ptr cinfo, long count)
    {
        jpeg_source_mgr& src = *cinfo->src;
        while (count > static_cast<long>(src.bytes_in_buffer))
        {
            count -= static_cast<long>(src.bytes_in_buffer);
            Fill(cinfo);
        }
        if (count > 0)
        {
            src.next_input_byte += count;
            src.bytes_in_buffer -= static_cast<std::size_t>(count);
        }
    }
};
static_assert(offsetof(FileSource, base) == 0, "libjpeg sees the source manager at the start");

// Adobe's CMYK JPEGs store inverted values (255 = no ink); others store plain ink amounts.
void CmykRowToRgb(const JSAMPLE* cmyk, int width, bool inverted, std::uint8_t* rgb)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3)
    {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c)
        {
            const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
        }
    }
}

// Decodes into `receiver`; returns false with errors.message set on failure. Rows the
// receiver does not want are skipped, which still reads their data: a damaged file fails
// wherever the damage is.
// The orientation of the first Exif segment among the saved APP1 markers.
int ExifOrientationOf(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return ExifOrientation(m->data, m->data_length);
    return kOrientationAsStored;
}

bool RunDecode(Decompressor& d, FileSource& source, int coverWidth, int coverHeight,
               RgbRowReceiver& stored, UprightRows& upright, std::vector<JSAMPLE>& row,
               std::vector<std::uint8_t>& rgbRow)
{
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (setjmp(d.errors.jump))
        return false;
    cinfo.src = &source.base;
    // Exif (and XMP, which shares the marker) is small next to the pixels.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    // A photo turned by its Exif orientation is covered and cropped as it is shown, upright:
    // its sides swap for the scale, and its rows go through UprightRows.
    const int orientation = ExifOrientationOf(cinfo);
    const bool swapSides = OrientationSwapsSides(orientation);
    const int storedCoverWidth = swapSides ? coverHeight : coverWidth;
    const int storedCoverHeight = swapSides ? coverWidth : coverHeight;
    upright.SetOrientation(orientation);
    RgbRowReceiver& receiver = orientation == kOrientationAsStored ? stored : upright;
    if (!IsSanePictureSize(cinfo.image_width, cinfo.image_height))
    {
        std::snprintf(d.errors.message, sizeof d.errors.message, "JPEG size %ux%u is out of range",
                      cinfo.image_width, cinfo.image_height);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.scale_num = static_cast<unsigned>(JpegScaleEighths(static_cast<int>(cinfo.image_width),
                                                             static_cast<int>(cinfo.image_height),
                                                             storedCoverWidth, storedCoverHeight));
    cinfo.scale_denom = 8;
    // The accurate integer IDCT: the fast one shifts red and blue by more than a level on
    // average wherever a component is decoded at full size (a picture barely larger than the
    // screen, or the halved chroma at 4/8). At the reduced sizes libjpeg has only accurate
    // transforms, so the choice costs nothing there.
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    receiver.Start(width, height);
    // libjpeg-turbo converts the colours straight into the receiver's pixel order.
    const bool bgrx = !cmyk && receiver.TakesBgrx();
    cinfo.out_color_space = cmyk ? JCS_CMYK : bgrx ? JCS_EXT_BGRX : JCS_RGB;
    jpeg_start_decompress(&cinfo);

    row.resize(static_cast<std::size_t>(width) * (cmyk || bgrx ? 4 : 3));
    if (cmyk)
        rgbRow.resize(static_cast<std::size_t>(width) * 3);
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height)
    {
        const int y = static_cast<int>(cinfo.output_scanline);
        if (!receiver.Wants(y))
        {
            int unwanted = 1;
            while (y + unwanted < height && !receiver.Wants(y + unwanted))
                ++unwanted;
            // Skipping through the last row makes libjpeg-turbo mark the image finished without
            // reading the rest of the data, and a file damaged there would pass: the last row
            // is always read.
            unwanted = std::min(unwanted, height - 1 - y);
            if (unwanted > 0)
            {
                // Skipping still reads the rows' data, which libjpeg does without asking.
                ProgressWatch::OnProgress(reinterpret_cast<j_common_ptr>(&cinfo));
                jpeg_skip_scanlines(&cinfo, static_cast<JDIMENSION>(unwanted));
                continue;
            }
        }
        JSAMPROW rowPointer = row.data();
        jpeg_read_scanlines(&cinfo, &rowPointer, 1);
        if (!receiver.Wants(y))
            continue;
        if (bgrx)
            receiver.TakeBgrx(y, row.data());
        else if (cmyk)
        {
            CmykRowToRgb(row.data(), width, inverted, rgbRow.data());
            receiver.Take(y, rgbRow.data());
        }
        else
        {
            receiver.Take(y, row.data());
        }
    }
    jpeg_finish_decompress(&cinfo);
    if (orientation != kOrientationAsStored)
        upright.Finish();
    return true;
}

bool RunReadHeader(Decompressor& d, FileSource& source)
{
    if (setjmp(d.errors.jump))
        return false;
    d.cinfo.src = &source.base;
    jpeg_read_header(&d.cinfo, TRUE);
    return true;
}
} // namespace

JpegHeader ReadJpegHeader(int fd)
{
    Decompressor d;
    // The headers of most files fit in one small read.
    FileSource source(fd, 4096);
    JpegHeader header;
    if (!RunReadHeader(d, source))
    {
        header.error = std::string("JPEG: ") + d.errors.message;
        return header;
    }
    header.width = static_cast<int>(d.cinfo.image_width);
    header.height = static_cast<int>(d.cinfo.image_height);
    header.ok = true;
    return header;
}

DecodeResult StreamJpeg(int fd, int coverWidth, int coverHeight, RgbRowReceiver& receiver,
                        const DecodeStop& stop)
{
    FileSource source(fd, 64 * 1024);
    Decompressor d(&stop);
    UprightRows upright(receiver);
    std::vector<JSAMPLE> row;
    std::vector<std::uint8_t> rgbRow;
    if (!RunDecode(d, source, coverWidth, coverHeight, receiver, upright, row, rgbRow))
        return DecodeResult::Failure(std::string("JPEG: ") + d.errors.message);
    return DecodeResult::Success();
}
