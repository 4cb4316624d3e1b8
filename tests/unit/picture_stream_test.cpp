/*
 * Checks how decoded pictures travel row by row into an RgbRowReceiver: Start gives the size,
 * Wants picks the rows, and Take or TakeBgrx gets the pixels. The receivers here record what
 * arrives or raise a signal midway. Test pictures are computed from x and y, written to a
 * temporary folder and decoded through StreamPath, which returns an empty string on success and
 * the error otherwise. The cover scaling is checked apart from any decoder, with rows and images
 * built in memory.
 */
#include "core/platform/pictures/cover_scaler.h"
#include "core/platform/pictures/picture_stream.h"
#include "support/picture_decode.h"
#include "support/scale_crop.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using test_pictures::Rgb;

// Records which rows arrive, wanting only those `wanted` says.
class RowRecorder : public RgbRowReceiver
{
  public:
    explicit RowRecorder(std::function<bool(int)> wanted) : m_wanted(std::move(wanted)) {}

    void Start(int width, int height) override
    {
        this->width = width;
        this->height = height;
    }
    bool Wants(int y) const override { return m_wanted(y); }
    void Take(int y, const std::uint8_t* rgb) override
    {
        rows.push_back(y);
        // Keeps only the leftmost pixel, which is enough for pictures whose colour depends on the
        // row alone.
        firstPixels.push_back({rgb[0], rgb[1], rgb[2]});
    }

    int width = 0;
    int height = 0;
    std::vector<int> rows;
    std::vector<Rgb> firstPixels;

  private:
    std::function<bool(int)> m_wanted;
};

std::string WriteFile(const TempDir& dir, const std::string& name,
                      const std::vector<std::uint8_t>& bytes)
{
    return dir.File(name, std::string(bytes.begin(), bytes.end()));
}

// Ignores x, so each row has one colour and shows its place: red climbs by 2 a row while blue
// falls by 2. In a picture of 40 rows, row 1 has red 2; upside down it would show row 38 with red
// 76, far outside the tolerance of 8.
Rgb ByRow(int, int y)
{
    return {static_cast<std::uint8_t>(y * 2), 100, static_cast<std::uint8_t>(255 - y * 2)};
}

TEST(PictureStream, DamageInRowsNobodyWantsStillFailsTheDecode)
{
    TempDir dir;
    const std::vector<std::uint8_t> jpeg = test_pictures::Jpeg(
        64, 128,
        [](int x, int y) {
            return Rgb{static_cast<std::uint8_t>(x * 4), 90, static_cast<std::uint8_t>(y * 2)};
        });
    struct Case
    {
        const char* name;
        std::size_t keep; // bytes of the file that remain
        bool ok;
    };
    // Taking off 8 bytes removes the two-byte end marker and the six bytes before it, so nearly
    // all of the picture is still there and the decode must fail all the same.
    const Case kCases[] = {{"whole", jpeg.size(), true},
                           {"cut in the lower half", jpeg.size() * 3 / 4, false},
                           {"cut just before the end marker", jpeg.size() - 8, false}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path =
            WriteFile(dir, "p.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + c.keep));
        // Only the top rows are wanted: the decoder skips the damaged part of the picture.
        RowRecorder top([](int y) { return y < 8; });
        const std::string error = test_pictures::StreamPath(path, 0, 0, top);
        EXPECT_EQ(c.ok, error.empty()) << error;
        // The wanted rows arrive in the failing cases too. A receiver therefore cannot take a full
        // set of rows as success; only the returned error tells.
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), top.rows);
    }
}

TEST(PictureStream, DeliversOnlyWantedRowsTopFirstInEitherFormat)
{
    TempDir dir;
    const std::string bmp = WriteFile(dir, "p.bmp", test_pictures::Bmp24(6, 40, ByRow));
    const std::string jpeg = WriteFile(dir, "p.jpg", test_pictures::Jpeg(16, 40, ByRow));
    for (const std::string& path : {bmp, jpeg})
    {
        SCOPED_TRACE(path);
        // Picks rows 1, 3, up to 29. The rows from 30 on are unwanted altogether, yet the height
        // reported to Start stays 40.
        RowRecorder odd([](int y) { return y % 2 == 1 && y < 30; });
        const std::string error = test_pictures::StreamPath(path, 0, 0, odd);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(40, odd.height);
        std::vector<int> want;
        for (int y = 1; y < 30; y += 2)
            want.push_back(y);
        EXPECT_EQ(want, odd.rows);
        // The bottom-up BMP's rows come out the right way up.
        for (std::size_t i = 0; i < odd.rows.size(); ++i)
        {
            const Rgb expected = ByRow(0, odd.rows[i]);
            // JPEG is lossy, so the colours are compared with some slack; the BMP rows go through
            // the same check.
            EXPECT_NEAR(expected.r, odd.firstPixels[i].r, 8) << "row " << odd.rows[i];
            EXPECT_NEAR(expected.b, odd.firstPixels[i].b, 8) << "row " << odd.rows[i];
        }
    }
}

TEST(CoverRowScaler, WantsOnlyTheRowsOfTheCentredCropAndFinishesEveryRow)
{
    // A tall 10x400 picture covering a 10x100 target keeps its middle 100 rows.
    int finished = 0;
    // Comparing y with the running count proves that the finished rows come in order, without gaps
    // or repeats.
    CoverRowScaler scaler(10, 100, [&](int y, const std::uint8_t*) { EXPECT_EQ(finished++, y); });
    // The scaler needs the source size before it can say which rows it wants.
    scaler.Start(10, 400);
    int firstWanted = -1, lastWanted = -1;
    const std::vector<std::uint8_t> row(10 * 3, 77);
    for (int y = 0; y < 400; ++y)
    {
        if (!scaler.Wants(y))
            continue;
        if (firstWanted < 0)
            firstWanted = y;
        lastWanted = y;
        scaler.Take(y, row.data());
    }
    // The widths match, so the scale is 1 and 400 - 100 = 300 rows are surplus. Half of them, 150,
    // go at the top, which leaves rows 150 to 249.
    EXPECT_EQ(150, firstWanted);
    EXPECT_EQ(249, lastWanted);
    EXPECT_EQ(100, finished);
}
} // namespace

TEST(CoverRowScaler, PassesRowsOfAPictureTheTargetsSizeThroughUnchanged)
{
    // 10x10 exactly, and 12x10 whose centred 10x10 crop starts at column 1.
    for (const int width : {10, 12})
    {
        SCOPED_TRACE(width);
        // Gives 0 for the width 10 and (12 - 10) / 2 = 1 for the width 12.
        const int offset = (width - 10) / 2;
        RgbImage picture;
        picture.width = width;
        picture.height = 10;
        // Steps of 7, wrapping at 256, give neighbouring bytes different values, so a shift by a
        // column or a channel would show.
        for (int i = 0; i < width * 10 * 3; ++i)
            picture.pixels.push_back(static_cast<std::uint8_t>(i * 7));
        int rows = 0;
        ScaleCrop(picture, CoverCrop(width, 10, 10, 10), 10, 10,
                  [&](int y, const std::uint8_t* rgb)
                  {
                      ++rows;
                      // Skips the cropped columns at 3 bytes each; the 30 bytes compared next are
                      // the 10 pixels of a target row.
                      const std::uint8_t* source = picture.Row(y) + offset * 3;
                      EXPECT_TRUE(std::equal(rgb, rgb + 30, source)) << "row " << y;
                  });
        // Without this count the test would pass if the callback were never called.
        EXPECT_EQ(10, rows);
    }
}

namespace
{
// Keeps every row whole, in the order the decoder delivers it, optionally as B, G, R, X.
class WholeRows : public RgbRowReceiver
{
  public:
    explicit WholeRows(bool bgrx) : m_bgrx(bgrx) {}

    void Start(int width, int) override { m_width = width; }
    bool Wants(int) const override { return true; }
    void Take(int, const std::uint8_t* rgb) override
    {
        ++rgbRows;
        // Uses the width stored by Start, so Start has to come first.
        pixels.insert(pixels.end(), rgb, rgb + m_width * 3);
    }
    // An offer, not a demand: a decoder that cannot deliver this order calls Take instead, so both
    // methods must work.
    bool TakesBgrx() const override { return m_bgrx; }
    void TakeBgrx(int, const std::uint8_t* bgrx) override
    {
        ++bgrxRows;
        // Steps 4 bytes a pixel and puts them back in R, G, B order without the fourth, so that
        // pixels can be compared directly between the two kinds of row.
        for (int x = 0; x < m_width; ++x, bgrx += 4)
            pixels.insert(pixels.end(), {bgrx[2], bgrx[1], bgrx[0]});
    }

    int rgbRows = 0;
    int bgrxRows = 0;
    std::vector<std::uint8_t> pixels; // RGB, row after row

  private:
    bool m_bgrx;
    int m_width = 0;
};
} // namespace

TEST(PictureStream, RowsInBlueGreenRedOrderCarryTheSameColoursAsRgbRows)
{
    TempDir dir;
    const auto colourful = [](int x, int y)
    {
        // Each channel follows its own pattern, so swapped channels could not give equal pixels.
        return Rgb{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(255 - y * 3),
                   static_cast<std::uint8_t>((x * y) % 256)};
    };
    const std::string jpeg = WriteFile(dir, "p.jpg", test_pictures::Jpeg(48, 32, colourful));
    const std::string bmp = WriteFile(dir, "p.bmp", test_pictures::Bmp24(48, 32, colourful));

    WholeRows rgb(false);
    ASSERT_EQ("", test_pictures::StreamPath(jpeg, 0, 0, rgb));
    WholeRows bgrx(true);
    ASSERT_EQ("", test_pictures::StreamPath(jpeg, 0, 0, bgrx));
    EXPECT_EQ(32, rgb.rgbRows);
    EXPECT_EQ(32, bgrx.bgrxRows);
    // Rows must come through one method or the other, not both, or the pixels would be stored
    // twice.
    EXPECT_EQ(0, bgrx.rgbRows);
    EXPECT_EQ(rgb.pixels, bgrx.pixels); // the same decode, only the byte order differs

    // A decoder without that order (BMP) goes on delivering RGB rows to such a receiver.
    WholeRows bmpRows(true);
    ASSERT_EQ("", test_pictures::StreamPath(bmp, 0, 0, bmpRows));
    EXPECT_EQ(32, bmpRows.rgbRows);
    EXPECT_EQ(0, bmpRows.bgrxRows);
}

namespace
{
// Sends itself SIGTERM when row `at` arrives, as a user's `kill` would during a long decode.
class QuitAtRow : public RgbRowReceiver
{
  public:
    explicit QuitAtRow(int at) : m_at(at) {}
    void Start(int, int height) override { this->height = height; }
    bool Wants(int) const override { return true; }
    void Take(int y, const std::uint8_t*) override
    {
        ++rows;
        // raise signals the calling thread. The test blocks SIGTERM beforehand, so the signal
        // stays pending here instead of ending the process.
        if (y == m_at)
            raise(SIGTERM);
    }
    int height = 0;
    int rows = 0;

  private:
    int m_at;
};
} // namespace

TEST(PictureStream, AQuitSignalEndsTheDecodeWithinRowsAndStaysForTheProgram)
{
    TempDir dir;
    // Wide enough that a BMP is read in bands of a few rows.
    const std::string bmp = WriteFile(dir, "p.bmp", test_pictures::Bmp24(20000, 64, ByRow));
    const std::string jpeg = WriteFile(dir, "p.jpg", test_pictures::Jpeg(64, 256, ByRow));
    for (const std::string& path : {bmp, jpeg})
    {
        SCOPED_TRACE(path);
        // Held, as during a change with -e, so that it is still there afterwards.
        sigset_t term, previous;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        // Has to happen before the decode: with SIGTERM unblocked, its default action would kill
        // the test program at row 10.
        ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &term, &previous));
        QuitAtRow rows(10);
        const std::string error = test_pictures::StreamPath(path, 0, 0, rows);
        // A zero timeout makes sigtimedwait return at once. It also takes the pending signal away,
        // which must happen before the old mask is restored, or SIGTERM would be delivered then.
        const timespec now{0, 0};
        const bool pending = sigtimedwait(&term, nullptr, &now) == SIGTERM;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        EXPECT_NE(std::string::npos, error.find(kDecodeStopped)) << error;
        // Row 10 is the eleventh to arrive, so at most eight more may follow, out of 64 for the
        // BMP and 256 for the JPEG.
        EXPECT_LT(rows.rows, 20) << "of " << rows.height;
        EXPECT_TRUE(pending) << "the signal is the program's to act on";
    }
}
