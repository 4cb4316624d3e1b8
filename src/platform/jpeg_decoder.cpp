#include "platform/jpeg_decoder.h"

#include "platform/cover_geometry.h"
#include "platform/picture_format.h"

#include <csetjmp>
#include <functional>
#include <jpeglib.h>
#include <vector>

namespace
{
// libjpeg reports errors through a callback that must not return: jump back to the caller
// instead of the library default, which calls exit().
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr cinfo)
{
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

// Owns a decompressor whose error manager jumps back here. No C++ object with a destructor may
// live between setjmp and the libjpeg calls, so the state sits in this struct, outside them.
struct Decompressor
{
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};

    Decompressor()
    {
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = OnError;
        errors.base.emit_message = OnMessage;
        errors.message[0] = '\0';
        jpeg_create_decompress(&cinfo);
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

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

// Decodes into `out`; returns false with errors.message set on failure.
bool RunDecode(Decompressor& d, const std::function<void(j_decompress_ptr)>& attachSource,
               int coverWidth, int coverHeight, RgbImage& out, std::vector<JSAMPLE>& cmykRow)
{
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (setjmp(d.errors.jump))
        return false;
    attachSource(&cinfo);
    jpeg_read_header(&cinfo, TRUE);
    if (!IsSanePictureSize(cinfo.image_width, cinfo.image_height))
    {
        std::snprintf(d.errors.message, sizeof d.errors.message, "JPEG size %ux%u is out of range",
                      cinfo.image_width, cinfo.image_height);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo.scale_num = static_cast<unsigned>(JpegScaleEighths(static_cast<int>(cinfo.image_width),
                                                             static_cast<int>(cinfo.image_height),
                                                             coverWidth, coverHeight));
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);

    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    if (cmyk)
        cmykRow.resize(static_cast<std::size_t>(out.width) * 4);
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height)
    {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW row = cmyk ? cmykRow.data() : out.Row(y);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk)
            CmykRowToRgb(cmykRow.data(), out.width, inverted, out.Row(y));
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

DecodeResult Decode(const std::function<void(j_decompress_ptr)>& attachSource, int coverWidth,
                    int coverHeight)
{
    Decompressor d;
    DecodeResult result;
    std::vector<JSAMPLE> cmykRow;
    if (!RunDecode(d, attachSource, coverWidth, coverHeight, result.image, cmykRow))
        return DecodeResult::Failure(std::string("JPEG: ") + d.errors.message);
    result.ok = true;
    return result;
}

bool RunReadHeader(Decompressor& d, std::FILE* file)
{
    if (setjmp(d.errors.jump))
        return false;
    jpeg_stdio_src(&d.cinfo, file);
    jpeg_read_header(&d.cinfo, TRUE);
    return true;
}
} // namespace

JpegHeader ReadJpegHeader(std::FILE* file)
{
    Decompressor d;
    JpegHeader header;
    if (!RunReadHeader(d, file))
    {
        header.error = std::string("JPEG: ") + d.errors.message;
        return header;
    }
    header.width = static_cast<int>(d.cinfo.image_width);
    header.height = static_cast<int>(d.cinfo.image_height);
    header.ok = true;
    return header;
}

DecodeResult DecodeJpeg(std::FILE* file, int coverWidth, int coverHeight)
{
    return Decode([file](j_decompress_ptr cinfo) { jpeg_stdio_src(cinfo, file); }, coverWidth,
                  coverHeight);
}

DecodeResult DecodeJpeg(const std::uint8_t* data, std::size_t size, int coverWidth, int coverHeight)
{
    return Decode([data, size](j_decompress_ptr cinfo)
                  { jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size)); },
                  coverWidth, coverHeight);
}
