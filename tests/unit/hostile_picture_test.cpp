// Files people really keep in picture folders, beyond what picture_check_test covers: camera
// files cut short, devices and FIFOs behind picture names, and headers that claim absurd sizes.
// Each check runs in a child process with a deadline, so a check that blocks fails the test
// instead of hanging it.

#include "core/platform/pictures/picture_check.h"
#include "core/platform/pictures/picture_stream.h"
#include "support/picture_decode.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using test_pictures::Rgb;

namespace
{
constexpr unsigned kChildDeadlineSeconds = 20; // a safety bound, not a speed requirement

// Runs `body` in a child; returns its exit code, or 128 + signal when it was killed (SIGALRM
// when it blocked past the deadline, SIGABRT when it crashed).
int InChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
    {
        alarm(kChildDeadlineSeconds);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The check's code as an exit status: 100 when the file was accepted.
int CheckCode(const std::string& path)
{
    UniqueFd opened;
    const WallpaperResult result = CheckPictureFile(path, opened);
    return result.ok ? 100 : result.code;
}

std::vector<std::uint8_t> Photo()
{
    // Busy enough that the scan data, not the tables, makes up most of the file.
    return test_pictures::Jpeg(320, 240,
                               [](int x, int y)
                               {
                                   return Rgb{static_cast<std::uint8_t>(x * 7 ^ y * 3),
                                              static_cast<std::uint8_t>(y * 5 + x), 90};
                               });
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    ASSERT_TRUE(test_pictures::WriteFile(path, bytes)) << path;
}

TEST(HostilePicture, DevicesAndFifosBehindPictureNamesAreRefusedWithoutBlocking)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        const char* linkTarget; // null: a FIFO made in place
    };
    const Case kCases[] = {
        {"zero.jpg", "/dev/zero"}, {"null.bmp", "/dev/null"}, {"random.jpg", "/dev/urandom"},
        {"fifo.jpg", nullptr},     {"fifo.bmp", nullptr},     {"link-to-fifo.jpg", "fifo.jpg"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        if (c.linkTarget)
            ASSERT_EQ(0, symlink(c.linkTarget, path.c_str()));
        else
            ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
        EXPECT_EQ(0, InChild([&] { return CheckCode(path); }));
    }
}

// What the check accepted is what gets decoded, from the file it opened: someone who swaps the
// name afterwards (for a FIFO, whose open would block for ever, or another picture) or removes
// it changes nothing.
TEST(HostilePicture, TheCheckedFileIsDecodedWhateverItsNameBecomesAfterTheCheck)
{
    TempDir dir;
    const Rgb kChecked{220, 40, 40};
    struct Case
    {
        const char* name;
        std::function<void(const std::string& path)> change;
    };
    const Case kCases[] = {
        {"swapped for a FIFO",
         [&](const std::string& path)
         {
             ASSERT_EQ(0, mkfifo((path + ".new").c_str(), 0644));
             ASSERT_EQ(0, rename((path + ".new").c_str(), path.c_str()));
         }},
        {"removed", [](const std::string& path) { ASSERT_EQ(0, unlink(path.c_str())); }},
        {"replaced by another picture",
         [](const std::string& path)
         {
             WriteBytes(path + ".new", test_pictures::Jpeg(8, 8,
                                                           [](int, int) {
                                                               return Rgb{0, 0, 255};
                                                           }));
             ASSERT_EQ(0, rename((path + ".new").c_str(), path.c_str()));
         }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "photo.jpg";
        WriteBytes(path, test_pictures::Jpeg(32, 16, [&](int, int) { return kChecked; }));
        UniqueFd opened;
        ASSERT_TRUE(CheckPictureFile(path, opened).ok);
        c.change(path);
        const int outcome = InChild(
            [&]
            {
                RgbImage image;
                test_pictures::RgbImageCollector collector(image);
                if (!StreamPicture(opened.Get(), 0, 0, collector).ok)
                    return 1;
                const std::uint8_t* p = image.Row(8) + 16 * 3;
                const bool checkedColour = std::abs(p[0] - kChecked.r) < 8 &&
                                           std::abs(p[1] - kChecked.g) < 8 &&
                                           std::abs(p[2] - kChecked.b) < 8;
                return image.width == 32 && image.height == 16 && checkedColour ? 0 : 2;
            });
        EXPECT_EQ(0, outcome) << "1: not decoded, 2: another picture, 142: blocked";
        unlink(path.c_str());
    }
}

TEST(HostilePicture, CameraFileCutShortPassesTheHeaderCheckButNeverDecodes)
{
    TempDir dir;
    const std::vector<std::uint8_t> photo = Photo();
    // Where a full card or a pulled cable cuts the file: inside the scan, or just before EOI.
    const std::size_t kCuts[] = {photo.size() / 3, photo.size() / 2, photo.size() - 40,
                                 photo.size() - 2};
    ASSERT_TRUE(test_pictures::Decode(photo).ok);
    for (std::size_t cut : kCuts)
    {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(photo.size()));
        const std::string path = dir / ("cut" + std::to_string(cut) + ".jpg");
        WriteBytes(path, std::vector<std::uint8_t>(photo.begin(), photo.begin() + cut));
        // The headers are intact, so the quick check lets it through ...
        EXPECT_EQ(100, InChild([&] { return CheckCode(path); }));
        // ... and the decode, at full size and reduced for a monitor, refuses it.
        for (const auto& [w, h] : {std::pair{0, 0}, std::pair{24, 16}})
        {
            const test_pictures::Decoded result = test_pictures::DecodePath(path, w, h);
            EXPECT_FALSE(result.ok) << w << "x" << h;
            EXPECT_NE(std::string::npos, result.error.find("JPEG")) << result.error;
        }
    }
}

void SetLe32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void SetJpegSize(std::vector<std::uint8_t>& file, int width, int height)
{
    for (std::size_t i = 2; i + 8 < file.size(); ++i)
    {
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
        {
            file[i + 5] = static_cast<std::uint8_t>(height >> 8);
            file[i + 6] = static_cast<std::uint8_t>(height);
            file[i + 7] = static_cast<std::uint8_t>(width >> 8);
            file[i + 8] = static_cast<std::uint8_t>(width);
            return;
        }
    }
    FAIL() << "no SOF0 marker";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false; // the sanitizer reserves terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

TEST(HostilePicture, HugeSizeClaimsAreRefusedBeforeAnythingThatSizeIsAllocated)
{
    TempDir dir;
    std::vector<std::uint8_t> bmp = test_pictures::Bmp24(8, 8,
                                                         [](int, int) {
                                                             return Rgb{1, 2, 3};
                                                         });
    SetLe32(bmp, 18, 60000);
    SetLe32(bmp, 22, 60000);
    std::vector<std::uint8_t> jpeg = Photo();
    SetJpegSize(jpeg, 60000, 60000);
    const std::string bmpPath = dir / "huge.bmp";
    const std::string jpegPath = dir / "huge.jpg";
    WriteBytes(bmpPath, bmp);
    WriteBytes(jpegPath, jpeg);

    // 256 MB of address space: a 60000 x 60000 RGB buffer (10.8 GB) cannot be had, so an
    // attempt would end the child with std::bad_alloc instead of a clean refusal.
    const rlim_t kLimit = rlim_t{256} << 20;
    const std::string* const kPaths[] = {&bmpPath, &jpegPath};
    for (const std::string* path : kPaths)
    {
        SCOPED_TRACE(*path);
        const int outcome = InChild(
            [&]
            {
                if (kAddressLimitWorks)
                {
                    const rlimit limit{kLimit, kLimit};
                    if (setrlimit(RLIMIT_AS, &limit) != 0)
                        return 90;
                }
                if (CheckCode(*path) != 0)
                    return 91;
                if (test_pictures::DecodePath(*path, 0, 0).ok ||
                    test_pictures::DecodePath(*path, 1920, 1080).ok)
                    return 92;
                return 0;
            });
        EXPECT_EQ(0, outcome) << "90: no limit, 91: check passed, 92: decoded, 134: aborted";
    }
}

Rgb Texture(int x, int y)
{
    return Rgb{static_cast<std::uint8_t>(x * 13 ^ y * 7), static_cast<std::uint8_t>(x + y * 3),
               static_cast<std::uint8_t>(x * y)};
}

// The resident size the process has had at most so far, in KiB.
long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The address space the process has now, in bytes.
rlim_t AddressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<rlim_t>(std::stol(line.substr(7))) << 10;
    return 0;
}

// A legal progressive JPEG can hold hundreds of tiny scans, each a pass over the blocks of its
// components, and arithmetic coding sends a pass over empty blocks in almost no bytes: minutes
// of work from a file of a kilobyte. libjpeg's own script passes over each block 5 or 6 times;
// more than 100 scans, or more than 16 passes per block, are refused.
TEST(HostilePicture, ProgressiveJpegsWithMoreWorkThanAnyEncoderWritesAreRefused)
{
    struct Case
    {
        const char* name;
        J_COLOR_SPACE colours;
        std::vector<jpeg_scan_info> scans;
        bool arithmetic;
        const char* refusal; // nullptr: decoded
    };
    const Case kCases[] = {
        {"libjpeg's script (colour)", JCS_RGB, test_pictures::SimpleProgression(3), false, nullptr},
        {"libjpeg's script (grey), arithmetic", JCS_GRAYSCALE, test_pictures::SimpleProgression(1),
         true, nullptr},
        {"64 scans (grey, one per coefficient)", JCS_GRAYSCALE,
         test_pictures::ScanPerCoefficient(1), false, "16 times"},
        {"64 scans (grey, one per coefficient), arithmetic", JCS_GRAYSCALE,
         test_pictures::ScanPerCoefficient(1), true, "16 times"},
        {"190 scans (colour, one per coefficient)", JCS_RGB, test_pictures::ScanPerCoefficient(3),
         false, "scans"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> jpeg =
            test_pictures::Jpeg(48, 32, Texture, c.colours, 90, c.scans, {}, c.arithmetic);
        const test_pictures::Decoded result = test_pictures::Decode(jpeg, 24, 16);
        EXPECT_EQ(c.refusal == nullptr, result.ok) << result.error;
        if (c.refusal)
        {
            EXPECT_NE(std::string::npos, result.error.find(c.refusal)) << result.error;
        }
    }
}

// Size in the frame header (SOF0 for baseline, SOF2 for progressive) of a JPEG made in memory,
// and, when `fullChroma`, every component at full resolution (4:4:4).
void SetFrame(std::vector<std::uint8_t>& file, std::uint8_t marker, int width, int height,
              bool fullChroma = false)
{
    for (std::size_t i = 2; i + 9 < file.size(); ++i)
    {
        if (file[i] == 0xFF && file[i + 1] == marker)
        {
            file[i + 5] = static_cast<std::uint8_t>(height >> 8);
            file[i + 6] = static_cast<std::uint8_t>(height);
            file[i + 7] = static_cast<std::uint8_t>(width >> 8);
            file[i + 8] = static_cast<std::uint8_t>(width);
            for (int c = 0; fullChroma && c < file[i + 9]; ++c)
                file[i + 11 + 3 * c] = 0x11;
            return;
        }
    }
    FAIL() << "no frame marker";
}

// A segment of the largest size with marker 0xFF `marker`, holding `content` at its start.
std::vector<std::uint8_t> Segment(std::uint8_t marker,
                                  const std::vector<std::uint8_t>& content = {})
{
    std::vector<std::uint8_t> segment = {0xFF, marker, 0xFF, 0xFF};
    segment.resize(2 + 0xFFFF, 'x');
    std::copy(content.begin(), content.end(), segment.begin() + 4);
    return segment;
}

// `count` segments of the largest size with marker 0xFF `marker` put right after SOI.
void InsertSegments(std::vector<std::uint8_t>& file, std::uint8_t marker, int count)
{
    const std::vector<std::uint8_t> segment = Segment(marker);
    std::vector<std::uint8_t> inserted;
    inserted.reserve(segment.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        inserted.insert(inserted.end(), segment.begin(), segment.end());
    file.insert(file.begin() + 2, inserted.begin(), inserted.end());
}

// A progressive picture keeps every coefficient until its last scan: 2 bytes per sample, 288 MB
// for a 48-megapixel photo with full colour resolution, 600 MB at 100 megapixels. That much is
// granted to a file of a real photo's size; a forged header on a small file gets 256 MiB at most,
// and nothing gets more than the largest picture decoded at all needs. A refusal comes before
// anything is allocated; a picture that is granted its memory fails here only at its data, which
// ends early.
TEST(HostilePicture, ProgressiveJpegsGetTheDecoderMemoryOfARealPhotoOfTheirSize)
{
    struct Case
    {
        const char* name;
        J_COLOR_SPACE colours;
        int width, height;
        int paddingSegments; // 64 KiB each
        bool memoryRefused;
    };
    const Case kCases[] = {
        {"48 MP, 4:4:4, a 5 MB file", JCS_RGB, 8000, 6000, 80, false},
        {"48 MP, 4:4:4, a 2 KB file", JCS_RGB, 8000, 6000, 0, true},
        {"38 MP, 4:4:4, a 2 KB file, within 256 MiB", JCS_RGB, 7000, 5500, 0, false},
        {"100 MP, 4:4:4, a 10 MB file", JCS_RGB, 10000, 10000, 160, false},
        {"100 MP, CMYK 4:4:4, a 20 MB file: beyond any photo", JCS_CMYK, 10000, 10000, 320, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const int components = c.colours == JCS_CMYK ? 4 : 3;
        std::vector<std::uint8_t> jpeg = test_pictures::Jpeg(
            64, 64, Texture, c.colours, 90, test_pictures::ScanPerCoefficient(components));
        jpeg.resize(jpeg.size() / 2); // the rest would be needed only if the decode got that far
        SetFrame(jpeg, 0xC2, c.width, c.height, true);
        InsertSegments(jpeg, 0xFE, c.paddingSegments); // comments
        const test_pictures::Decoded result = test_pictures::Decode(jpeg, 1920, 1080);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(c.memoryRefused, result.error.find("MiB") != std::string::npos) << result.error;
    }
}

// XMP and other data share the Exif segment's marker, APP1: a file of thousands of 64 KiB
// segments must not cost their size in memory. Only the first Exif segment is kept, for the
// orientation; the others are stepped over.
TEST(HostilePicture, OnlyTheFirstExifSegmentIsKeptInMemory)
{
    constexpr int kSegments = 400; // 26 MB
    const std::vector<std::uint8_t> jpeg = test_pictures::Jpeg(48, 32, Texture);
    const std::vector<std::uint8_t> xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0};
    const std::vector<std::uint8_t> kFirst[] = {
        Segment(0xE1, xmp),
        Segment(0xE1, test_pictures::ExifOrientationSegment(6)), // the first Exif segment
        Segment(0xE1, test_pictures::ExifOrientationSegment(3)),
    };
    const std::vector<std::uint8_t> other = Segment(0xE1);
    // Written a segment at a time: this process never holds the file in memory, whose freed
    // room the decode in the child could use without asking for more.
    UniqueFd file(memfd_create("zelk-test-picture", MFD_CLOEXEC));
    ASSERT_TRUE(file.IsOpen());
    const auto put = [&](const std::uint8_t* data, std::size_t size)
    { ASSERT_EQ(static_cast<ssize_t>(size), write(file.Get(), data, size)); };
    put(jpeg.data(), 2);
    for (const std::vector<std::uint8_t>& segment : kFirst)
        put(segment.data(), segment.size());
    for (int i = 0; i < kSegments; ++i)
        put(other.data(), other.size());
    put(jpeg.data() + 2, jpeg.size() - 2);

    // Keeping the segments would need more memory than the child may take.
    const rlim_t limit = AddressSpace() + (rlim_t{16} << 20);
    const int outcome = InChild(
        [&]
        {
            if (kAddressLimitWorks)
            {
                const rlimit bound{limit, limit};
                if (setrlimit(RLIMIT_AS, &bound) != 0)
                    return 90;
            }
            RgbImage image;
            test_pictures::RgbImageCollector collector(image);
            if (!StreamPicture(file.Get(), 0, 0, collector).ok)
                return 91;
            return image.width == 32 && image.height == 48 ? 0 : 92; // turned a quarter
        });
    EXPECT_EQ(0, outcome) << "90: no limit, 91: not decoded, 92: not turned by the first Exif";
}

// Counts the rows it is given, wanting one in eight.
class EveryEighthRow : public RgbRowReceiver
{
  public:
    void Start(int, int height) override { this->height = height; }
    bool Wants(int y) const override { return y % 8 == 0; }
    void Take(int, const std::uint8_t*) override { ++rows; }
    int height = 0;
    int rows = 0;
};

// A sparse file takes no room on disk but reads as zeros: a BMP header over 160 MB of pixels
// that cost nothing to store. The rows are read a band at a time, so decoding it needs a few
// hundred kilobytes, never the pixel data's size.
TEST(HostilePicture, ASparseBitmapDecodesWithoutHoldingItsPixelData)
{
    TempDir dir;
    constexpr int kSide = 6400; // 32 bits per pixel: 164 MB of pixels
    std::vector<std::uint8_t> header = test_pictures::Bmp24(1, 1,
                                                            [](int, int) {
                                                                return Rgb{0, 0, 0};
                                                            });
    header.resize(54);
    SetLe32(header, 18, kSide);
    SetLe32(header, 22, kSide);
    header[28] = 32;
    const std::string path = dir / "sparse.bmp";
    WriteBytes(path, header);
    ASSERT_EQ(0, truncate(path.c_str(), 54 + static_cast<off_t>(kSide) * kSide * 4));

    const int outcome = InChild(
        [&]
        {
            // Room for what the process has and 64 MB more: far less than the pixel data.
            if (kAddressLimitWorks)
            {
                const rlim_t limit = AddressSpace() + (rlim_t{64} << 20);
                const rlimit bound{limit, limit};
                if (setrlimit(RLIMIT_AS, &bound) != 0)
                    return 90;
            }
            const long before = PeakResidentKiB();
            EveryEighthRow rows;
            if (!test_pictures::StreamPath(path, 0, 0, rows).empty())
                return 91;
            if (rows.height != kSide || rows.rows != kSide / 8)
                return 92;
            return PeakResidentKiB() - before < 32 * 1024 ? 0 : 93;
        });
    EXPECT_EQ(0, outcome) << "90: no limit, 91: not decoded, 92: wrong rows, 93: peak grew by more "
                             "than 32 MiB, 134: the pixel data could not be allocated";
}

TEST(HostilePicture, BitmapsWithBrokenLayoutFailTheCheckWithCodeZero)
{
    TempDir dir;
    const std::vector<std::uint8_t> good =
        test_pictures::Bmp24(6, 4,
                             [](int x, int) {
                                 return Rgb{static_cast<std::uint8_t>(x), 0, 0};
                             });
    struct Case
    {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        int wantCode; // 100: accepted
    };
    const Case kCases[] = {
        {"offset-past-end.bmp", [](auto& f) { SetLe32(f, 10, 0xFFFFFFF0u); }, 0},
        {"offset-into-header.bmp", [](auto& f) { SetLe32(f, 10, 2); }, 0},
        {"most-negative-height.bmp", [](auto& f) { SetLe32(f, 22, 0x80000000u); }, 0},
        {"negative-width.bmp", [](auto& f) { SetLe32(f, 18, 0xFFFFFFFAu); }, 0},
        // A negative height is a legal top-down bitmap.
        {"top-down.bmp", [](auto& f) { SetLe32(f, 22, static_cast<std::uint32_t>(-4)); }, 100},
        {"only-the-magic.bmp", [](auto& f) { f.resize(2); }, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file = good;
        c.damage(file);
        const std::string path = dir / c.name;
        WriteBytes(path, file);
        EXPECT_EQ(c.wantCode, InChild([&] { return CheckCode(path); }));
        EXPECT_EQ(c.wantCode == 100, test_pictures::DecodePath(path).ok);
    }
}
} // namespace

namespace
{
// A 1 x 1 bit-field BMP of 32 bits per pixel with the given masks and pixel.
std::vector<std::uint8_t> BitfieldBmp(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                      std::uint32_t pixel)
{
    std::vector<std::uint8_t> out = {'B', 'M'};
    for (std::uint32_t v : {14u + 40 + 12 + 4, 0u, 14u + 40 + 12, 40u, 1u, 1u})
        test_pictures::PutLe(out, v, 4);
    test_pictures::PutLe(out, 1, 2);  // planes
    test_pictures::PutLe(out, 32, 2); // bits per pixel
    for (std::uint32_t v : {3u, 4u, 2835u, 2835u, 0u, 0u, red, green, blue, pixel})
        test_pictures::PutLe(out, v, 4);
    return out;
}

// Regression: a channel 32 bits wide overflowed while widening, and white came out black.
TEST(HostilePicture, ChannelMasksOfAnyWidthKeepTheirBrightness)
{
    struct Case
    {
        const char* name;
        std::uint32_t masks[3];
        std::uint32_t pixel;
        Rgb want;
    };
    const Case kCases[] = {
        {"32-bit red channel, full", {0xFFFFFFFFu, 0, 0}, 0xFFFFFFFFu, {255, 0, 0}},
        {"32-bit red channel, half", {0xFFFFFFFFu, 0, 0}, 0x80000000u, {128, 0, 0}},
        {"10-10-10", {0x3FF00000u, 0x000FFC00u, 0x000003FFu}, 0x3FFFFC00u, {255, 255, 0}},
        {"1-bit channels", {4, 2, 1}, 5, {255, 0, 255}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file =
            BitfieldBmp(c.masks[0], c.masks[1], c.masks[2], c.pixel);
        const test_pictures::Decoded result = test_pictures::Decode(file);
        ASSERT_TRUE(result.ok) << result.error;
        const std::uint8_t* p = result.image.Row(0);
        EXPECT_EQ(c.want, (Rgb{p[0], p[1], p[2]}));
    }
}
} // namespace
