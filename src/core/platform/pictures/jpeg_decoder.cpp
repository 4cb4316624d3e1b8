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
#include <sys/stat.h>
#include <vector>

namespace
{
// A progressive picture is sent in scans, each a pass over the whole picture. libjpeg's own
// progressive script has 10 (6 for grey) and optimising encoders a few dozen, but a forged file
// may hold hundreds of tiny scans that together cost minutes: refuse more than any encoder writes.
constexpr int kMaxScans = 100;
// The same bound as work: each scan passes over every block of the components it carries,
// whatever it holds, and an arithmetic-coded scan of empty blocks takes almost no bytes, so a
// file of a kilobyte can make the decoder pass over a 100-megapixel picture's blocks a hundred
// times (seconds of work). libjpeg's script passes over each block 5 or 6 times on average,
// optimising encoders' scripts about as often; a script of one scan per coefficient and
// component, which only hand-made files have, 64 times. More than this is refused.
constexpr long long kMaxVisitsPerBlock = 16;
// A progressive (or other multi-scan) picture keeps every coefficient of the picture until its
// last scan: 2 bytes per sample, whatever scale it is decoded at; a picture sent in a single
// scan (every camera's) needs only a few rows, at any size. The largest picture decoded at all,
// with full colour resolution, needs 600 MB of them, plus a few rows and tables.
constexpr long long kMaxCoefficientBytes = static_cast<long long>(kMaxPicturePixels) * 3 * 2;
constexpr long kMemoryCeiling = static_cast<long>(kMaxCoefficientBytes + (64LL << 20));
// That much memory is granted to a file only as far as its size makes it believable: a real
// photo of that many pixels takes megabytes (a 48-megapixel one with full colour resolution
// 33 MB, for 288 MB of coefficients), while a forged header on a file of a few kilobytes claims
// the same. Up to this floor every file gets it (44 megapixels with full colour resolution, 89
// with the usual halved chroma); beyond it, a file gets at most this many bytes of decoder
// memory per byte of its own.
constexpr long kMemoryFloor = 256L << 20;
constexpr long long kMemoryPerFileByte = 64;
// The largest Exif segment: all of one APP1 marker.
constexpr std::size_t kMaxSegment = 65533;

/// The decoder memory a file of `fileSize` bytes may cost.
long MemoryLimitFor(long long fileSize)
{
    // Compared before multiplying: the size of a device or a sparse file may be anything.
    if (fileSize >= kMemoryCeiling / kMemoryPerFileByte)
        return kMemoryCeiling;
    return std::max(kMemoryFloor, static_cast<long>(fileSize * kMemoryPerFileByte));
}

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
    auto* mgr = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Without backing store (files for what does not fit), the memory limit shows up as this.
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
    {
        std::snprintf(mgr->message, sizeof mgr->message,
                      "decoding would need more than %ld MiB, more than a file of this size may "
                      "cost",
                      cinfo->mem->max_memory_to_use >> 20);
        std::longjmp(mgr->jump, 1);
    }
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
    int countedScan = 0;         // the last scan whose blocks are in `visits`
    long long visits = 0;        // blocks the scans so far pass over
    long long pictureBlocks = 0; // blocks of all components together
    unsigned calls = 0;          // of OnProgress, for asking `stop` only every few of them
    static constexpr unsigned kCallsPerStopQuestion = 8;

    static long long BlocksOf(const jpeg_component_info& component)
    {
        return static_cast<long long>(component.width_in_blocks) * component.height_in_blocks;
    }

    // Adds the blocks of each new scan, as soon as its header is read.
    void CountScan(const jpeg_decompress_struct& cinfo)
    {
        if (cinfo.input_scan_number <= countedScan || cinfo.comps_in_scan <= 0)
            return;
        countedScan = cinfo.input_scan_number;
        if (pictureBlocks == 0)
        {
            for (int c = 0; c < cinfo.num_components; ++c)
                pictureBlocks += BlocksOf(cinfo.comp_info[c]);
        }
        for (int c = 0; c < cinfo.comps_in_scan; ++c)
            visits += BlocksOf(*cinfo.cur_comp_info[c]);
    }

    static void OnProgress(j_common_ptr cinfo)
    {
        const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (decompress->input_scan_number > kMaxScans)
            FailWith(cinfo, "more than 100 scans; no encoder writes that many");
        auto* self = reinterpret_cast<ProgressWatch*>(cinfo->progress);
        self->CountScan(*decompress);
        if (self->visits > kMaxVisitsPerBlock * self->pictureBlocks)
            FailWith(cinfo, "its scans pass over each block more than 16 times; no encoder's do");
        // Asking may cost a system call, and libjpeg calls this once per row: every few calls
        // is soon enough to end within a few rows.
        if (self->stop && *self->stop && self->calls++ % kCallsPerStopQuestion == 0 &&
            (*self->stop)())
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
        cinfo.mem->max_memory_to_use = kMemoryFloor;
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

    // Segments the decoder does not use (thousands of them, in a forged file) are stepped over
    // without reading them; past the end, the next read finds the end of the file.
    static void Skip(j_decompress_ptr cinfo, long count)
    {
        if (count <= 0)
            return;
        FileSource& self = Of(cinfo);
        jpeg_source_mgr& src = self.base;
        if (count <= static_cast<long>(src.bytes_in_buffer))
        {
            src.next_input_byte += count;
            src.bytes_in_buffer -= static_cast<std::size_t>(count);
            return;
        }
        self.offset += static_cast<off_t>(count) - static_cast<off_t>(src.bytes_in_buffer);
        src.bytes_in_buffer = 0;
        Fill(cinfo);
    }
};
static_assert(offsetof(FileSource, base) == 0, "libjpeg sees the source manager at the start");

// The content of the first Exif segment, the one the orientation comes from. libjpeg's own
// marker saving would keep every APP1 segment (XMP and others share the marker), 64 KiB each,
// outside its memory limit: a file of thousands of them would cost as much memory as its size.
struct ExifSegment
{
    bool found = false;
    std::vector<std::uint8_t> data;
};

// Copies `count` bytes of the current segment to `to` (nullptr: drops them). The source here
// never suspends: it reads, or fails the decode.
void ReadSegmentBytes(j_decompress_ptr cinfo, std::uint8_t* to, std::size_t count)
{
    jpeg_source_mgr& src = *cinfo->src;
    while (count > 0)
    {
        if (src.bytes_in_buffer == 0)
            (*src.fill_input_buffer)(cinfo);
        const std::size_t n = std::min(count, src.bytes_in_buffer);
        if (to)
        {
            std::memcpy(to, src.next_input_byte, n);
            to += n;
        }
        src.next_input_byte += n;
        src.bytes_in_buffer -= n;
        count -= n;
    }
}

// libjpeg's handler for each APP1 segment: keeps the first Exif one, steps over the rest.
boolean KeepFirstExif(j_decompress_ptr cinfo)
{
    std::uint8_t lengthBytes[2];
    ReadSegmentBytes(cinfo, lengthBytes, 2);
    const int length = (lengthBytes[0] << 8 | lengthBytes[1]) - 2; // after the length itself
    if (length <= 0)
        return TRUE; // a bogus length, as libjpeg takes it: an empty segment
    auto& exif = *static_cast<ExifSegment*>(cinfo->client_data);
    std::size_t left = static_cast<std::size_t>(length);
    if (!exif.found && left >= 6)
    {
        std::uint8_t signature[6];
        ReadSegmentBytes(cinfo, signature, 6);
        left -= 6;
        if (std::memcmp(signature, "Exif\0\0", 6) == 0)
        {
            exif.found = true;
            exif.data.assign(signature, signature + 6);
            exif.data.resize(6 + std::min(left, kMaxSegment - 6));
            ReadSegmentBytes(cinfo, exif.data.data() + 6, exif.data.size() - 6);
            left -= exif.data.size() - 6;
        }
    }
    (*cinfo->src->skip_input_data)(cinfo, static_cast<long>(left));
    return TRUE;
}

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
bool RunDecode(Decompressor& d, FileSource& source, ExifSegment& exif, int coverWidth,
               int coverHeight, RgbRowReceiver& stored, UprightRows& upright,
               std::vector<JSAMPLE>& row, std::vector<std::uint8_t>& rgbRow)
{
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (setjmp(d.errors.jump))
        return false;
    cinfo.src = &source.base;
    cinfo.client_data = &exif;
    jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, KeepFirstExif);
    jpeg_read_header(&cinfo, TRUE);
    // A photo turned by its Exif orientation is covered and cropped as it is shown, upright:
    // its sides swap for the scale, and its rows go through UprightRows.
    const int orientation =
        exif.found ? ExifOrientation(exif.data.data(), exif.data.size()) : kOrientationAsStored;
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
    receiver.SetFullSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height),
                         static_cast<int>(cinfo.scale_num));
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
    struct stat file;
    d.cinfo.mem->max_memory_to_use = MemoryLimitFor(fstat(fd, &file) == 0 ? file.st_size : 0);
    ExifSegment exif;
    UprightRows upright(receiver);
    std::vector<JSAMPLE> row;
    std::vector<std::uint8_t> rgbRow;
    if (!RunDecode(d, source, exif, coverWidth, coverHeight, receiver, upright, row, rgbRow))
        return DecodeResult::Failure(std::string("JPEG: ") + d.errors.message);
    return DecodeResult::Success();
}
