// The X root-window backend on a real X server (Xvfb): what the screen shows, the Esetroot
// properties, and that changing the picture again and again leaves nothing behind.
#include "core/platform/desktops/wallpaper_backend.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// clang-format off
// GoogleTest before Xlib: Xlib's `None` macro would break GoogleTest's own `None` type.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
// clang-format on

using test_pictures::Rgb;

namespace
{
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};

// Bands along one axis of a 400 x 200 (or 200 x 400) picture: green ends that a cover crop onto
// a squarer area cuts away, and red then blue meeting exactly in the middle.
Rgb Band(int position)
{
    if (position < 50 || position >= 350)
        return kGreen;
    return position < 200 ? kRed : kBlue;
}

struct DisplayCloser
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Catches the X errors of the test's own requests while it lives.
class ErrorCatcher
{
  public:
    explicit ErrorCatcher(Display* display) : m_display(display)
    {
        s_lastError = 0;
        XSync(display, False);
        m_previous = XSetErrorHandler(&ErrorCatcher::Record);
    }
    ~ErrorCatcher() { XSetErrorHandler(m_previous); }

    // The first error code since construction, after all requests were answered; 0 = none.
    int Error()
    {
        XSync(m_display, False);
        return s_lastError;
    }

  private:
    static int Record(Display*, XErrorEvent* event)
    {
        if (s_lastError == 0)
            s_lastError = event->error_code;
        return 0;
    }
    static inline int s_lastError = 0;
    Display* m_display;
    XErrorHandler m_previous;
};

class X11Root : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_display.reset(XOpenDisplay(nullptr));
        ASSERT_TRUE(m_display) << "no X display";
        m_root = DefaultRootWindow(Dpy());
        m_width = DisplayWidth(Dpy(), DefaultScreen(Dpy()));
        m_height = DisplayHeight(Dpy(), DefaultScreen(Dpy()));

        ASSERT_FALSE(m_dir.Path().empty());
        m_wideBmp = m_dir / "wide.bmp";
        m_tallJpeg = m_dir / "tall.jpg";
        ASSERT_TRUE(test_pictures::WriteFile(
            m_wideBmp, test_pictures::Bmp24(400, 200, [](int x, int) { return Band(x); })));
        ASSERT_TRUE(test_pictures::WriteFile(
            m_tallJpeg, test_pictures::Jpeg(200, 400, [](int, int y) { return Band(y); })));
        ASSERT_TRUE(m_backend->Available());
        // The checks read the screen back: a window left on it by an earlier test would stand
        // in front of the root and fail them with its own pixels.
        ASSERT_EQ("", MappedWindows());
    }

    Display* Dpy() const { return m_display.get(); }

    void Apply(const std::string& path)
    {
        const WallpaperResult result = m_backend->Apply(path);
        ASSERT_TRUE(result.ok) << result.code << " " << result.detail;
    }

    Rgb RootPixel(int x, int y)
    {
        // XDestroyImage is a macro, so it needs a wrapper to serve as a deleter.
        auto destroy = [](XImage* image) { XDestroyImage(image); };
        std::unique_ptr<XImage, decltype(destroy)> image(
            XGetImage(Dpy(), m_root, x, y, 1, 1, AllPlanes, ZPixmap), destroy);
        if (!image)
            return {1, 2, 3};
        const unsigned long pixel = XGetPixel(image.get(), 0, 0);
        auto channel = [pixel](unsigned long mask)
        {
            int shift = 0;
            while (mask && !((mask >> shift) & 1))
                ++shift;
            const unsigned long max = mask >> shift;
            return static_cast<std::uint8_t>(max ? ((pixel & mask) >> shift) * 255 / max : 0);
        };
        return {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
    }

    // The root's children on the screen, by id and size; empty when there are none.
    std::string MappedWindows()
    {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(Dpy(), m_root, &rootReturn, &parent, &children, &count))
            return "XQueryTree failed";
        std::string mapped;
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes a;
            if (XGetWindowAttributes(Dpy(), children[i], &a) && a.map_state == IsViewable)
                mapped += " " + std::to_string(children[i]) + " " + std::to_string(a.width) + "x" +
                          std::to_string(a.height) + "+" + std::to_string(a.x) + "+" +
                          std::to_string(a.y);
        }
        if (children)
            XFree(children);
        return mapped;
    }

    std::optional<Pixmap> PixmapProperty(const char* name)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        const Atom atom = XInternAtom(Dpy(), name, False);
        if (XGetWindowProperty(Dpy(), m_root, atom, 0, 1, False, XA_PIXMAP, &type, &format, &items,
                               &remaining, &data) != Success)
            return std::nullopt;
        std::optional<Pixmap> value;
        if (data && type == XA_PIXMAP && format == 32 && items == 1)
            value = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return value;
    }

    bool PixmapIsAlive(Pixmap pixmap)
    {
        ErrorCatcher errors(Dpy());
        Window root;
        int x, y;
        unsigned width, height, border, depth;
        XGetGeometry(Dpy(), pixmap, &root, &x, &y, &width, &height, &border, &depth);
        return errors.Error() == 0;
    }

    int ClientCount()
    {
        int count = 0;
        XResClient* clients = nullptr;
        EXPECT_TRUE(XResQueryClients(Dpy(), &count, &clients));
        if (clients)
            XFree(clients);
        return count;
    }

    DisplayPtr m_display;
    Window m_root = 0;
    int m_width = 0;
    int m_height = 0;
    TempDir m_dir;
    std::string m_wideBmp;
    std::string m_tallJpeg;
    std::unique_ptr<WallpaperBackend> m_backend = MakeX11RootBackend();
};

bool Near(const Rgb& want, const Rgb& got)
{
    // JPEG and scaling blur colours a little; wrong bands differ by 255 in a channel.
    return std::abs(want.r - got.r) < 40 && std::abs(want.g - got.g) < 40 &&
           std::abs(want.b - got.b) < 40;
}

std::string Text(const Rgb& c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

TEST_F(X11Root, CoversTheScreenWithTheCentredCrop)
{
    // The screen is squarer than either picture, so a correct crop shows no green, and the
    // red/blue edge runs through the middle of the screen.
    struct Case
    {
        const std::string& path;
        bool bandsAcross; // bands change along x (wide picture) or along y (tall picture)
    };
    const Case kCases[] = {{m_wideBmp, true}, {m_tallJpeg, false}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.path);
        Apply(c.path);
        const int length = c.bandsAcross ? m_width : m_height;
        const int across = c.bandsAcross ? m_height : m_width;
        const std::pair<int, Rgb> kSamples[] = {
            {1, kRed}, {length / 2 - 8, kRed}, {length / 2 + 8, kBlue}, {length - 2, kBlue}};
        for (const auto& [along, want] : kSamples)
            for (int other : {1, across / 2, across - 2})
            {
                const int x = c.bandsAcross ? along : other;
                const int y = c.bandsAcross ? other : along;
                const Rgb got = RootPixel(x, y);
                EXPECT_TRUE(Near(want, got)) << "at " << x << "," << y << ": " << Text(got);
            }
    }
}

TEST_F(X11Root, EachMonitorShowsTheWholePictureCoveredAndCentred)
{
    const int half = m_width / 2;
    auto setMonitor = [&](const char* name, int x, int width, const char* output)
    {
        return "xrandr --setmonitor " + std::string(name) + " " + std::to_string(width) + "/100x" +
               std::to_string(m_height) + "/100+" + std::to_string(x) + "+0 " + output;
    };
    // The left half takes the place of the output's own monitor, or (with no output named)
    // joins it: then RandR lists the whole screen beside the two halves that a user sees.
    for (const char* leftOutput : {"screen", "none"})
    {
        SCOPED_TRACE(std::string("left half on output ") + leftOutput);
        const std::string left = setMonitor("LEFT", 0, half, leftOutput);
        const std::string right = setMonitor("RIGHT", half, m_width - half, "none");
        ASSERT_EQ(0, std::system(left.c_str())) << left;
        ASSERT_EQ(0, std::system(right.c_str())) << right;

        Apply(m_wideBmp);
        // Each half-screen monitor is taller than wide: its own centred crop puts the red/blue
        // edge in its middle. A crop for the whole screen would show a red left and a blue
        // right half, in all rows or (painted as well) in some of them.
        for (const int origin : {0, half})
        {
            const int width = origin == 0 ? half : m_width - half;
            const std::pair<int, Rgb> kSamples[] = {
                {1, kRed}, {width / 2 - 8, kRed}, {width / 2 + 8, kBlue}, {width - 2, kBlue}};
            for (const auto& [x, want] : kSamples)
                for (int y = 1; y < m_height; y += m_height / 16)
                {
                    const Rgb got = RootPixel(origin + x, y);
                    EXPECT_TRUE(Near(want, got)) << "monitor at " << origin << ", pixel " << x
                                                 << "," << y << ": " << Text(got);
                }
        }
        // Leave the server's layout as it was for tests that share it.
        EXPECT_EQ(0, std::system("xrandr --delmonitor RIGHT && xrandr --delmonitor LEFT"));
    }
}

TEST_F(X11Root, PublishesOneLivePixmapAndFreesThePreviousOne)
{
    Apply(m_wideBmp);
    const std::optional<Pixmap> first = PixmapProperty("_XROOTPMAP_ID");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, PixmapProperty("ESETROOT_PMAP_ID"));
    ASSERT_TRUE(PixmapIsAlive(*first)) << "the advertised pixmap must outlive the setter";

    Apply(m_tallJpeg);
    const std::optional<Pixmap> second = PixmapProperty("_XROOTPMAP_ID");
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(second, PixmapProperty("ESETROOT_PMAP_ID"));
    EXPECT_TRUE(PixmapIsAlive(*second));
    EXPECT_FALSE(PixmapIsAlive(*first)) << "the replaced pixmap was not freed";
}

TEST_F(X11Root, TwentyChangesLeaveNoRetainedClientsBehind)
{
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XResQueryExtension(Dpy(), &eventBase, &errorBase)) << "no X-Resource extension";
    Apply(m_wideBmp);
    const int afterOne = ClientCount();
    for (int i = 0; i < 20; ++i)
        Apply(i % 2 ? m_wideBmp : m_tallJpeg);
    EXPECT_EQ(afterOne, ClientCount());
}

TEST_F(X11Root, LeavesALiveProgramsPixmapAlone)
{
    // Another program (pcmanfm does this) advertises its own pixmap in _XROOTPMAP_ID only.
    DisplayPtr other(XOpenDisplay(nullptr));
    ASSERT_TRUE(other);
    const Window otherRoot = DefaultRootWindow(other.get());
    const Pixmap theirs = XCreatePixmap(other.get(), otherRoot, 16, 16,
                                        static_cast<unsigned>(DefaultDepth(other.get(), 0)));
    XDeleteProperty(other.get(), otherRoot, XInternAtom(other.get(), "ESETROOT_PMAP_ID", False));
    XChangeProperty(other.get(), otherRoot, XInternAtom(other.get(), "_XROOTPMAP_ID", False),
                    XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&theirs),
                    1);
    XSync(other.get(), False);

    Apply(m_wideBmp);

    const std::optional<Pixmap> ours = PixmapProperty("_XROOTPMAP_ID");
    ASSERT_TRUE(ours);
    EXPECT_NE(theirs, *ours);
    EXPECT_EQ(ours, PixmapProperty("ESETROOT_PMAP_ID"));
    // The other program's connection and pixmap still work.
    ErrorCatcher errors(other.get());
    Window root;
    int x, y;
    unsigned width = 0, height, border, depth;
    EXPECT_TRUE(XGetGeometry(other.get(), theirs, &root, &x, &y, &width, &height, &border, &depth));
    EXPECT_EQ(0, errors.Error());
    EXPECT_EQ(16u, width);
}

// A photo stored on its side with an Exif orientation: every monitor shows it upright. The
// picture is 64 x 32 with four quarters of their own colour, so each screen corner shows the
// colour the upright picture has in that corner, whatever the crop.
TEST_F(X11Root, EachMonitorShowsAPhotoUprightAsItsExifOrientationSays)
{
    const Rgb kYellow{255, 255, 0};
    const Rgb kQuarters[2][2] = {{kRed, kGreen}, {kBlue, kYellow}}; // [bottom][right], stored
    constexpr int kWidth = 64, kHeight = 32;
    // The stored quarter shown in each upright corner, as the orientation's definition says:
    // corners top-left, top-right, bottom-left, bottom-right; {bottom, right} each.
    struct Case
    {
        int orientation;
        int corners[4][2];
    };
    const Case kCases[] = {
        {1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}}, {2, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
        {3, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}}, {4, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {5, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {6, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
        {7, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}}, {8, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
    };
    const int half = m_width / 2;
    const std::string layouts[] = {
        "",
        "xrandr --setmonitor LEFT " + std::to_string(half) + "/100x" + std::to_string(m_height) +
            "/100+0+0 screen && xrandr --setmonitor RIGHT " + std::to_string(m_width - half) +
            "/100x" + std::to_string(m_height) + "/100+" + std::to_string(half) + "+0 none",
    };
    for (const std::string& layout : layouts)
    {
        const bool two = !layout.empty();
        SCOPED_TRACE(two ? "two monitors" : "one monitor");
        if (two)
        {
            ASSERT_EQ(0, std::system(layout.c_str())) << layout;
        }
        for (const Case& c : kCases)
        {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation));
            const std::string path = m_dir / "photo.jpg";
            ASSERT_TRUE(test_pictures::WriteFile(
                path,
                test_pictures::Jpeg(
                    kWidth, kHeight,
                    [&](int x, int y) { return kQuarters[y >= kHeight / 2][x >= kWidth / 2]; },
                    JCS_RGB, 95, {}, test_pictures::ExifOrientationSegment(c.orientation))));
            Apply(path);
            for (const int origin : two ? std::vector<int>{0, half} : std::vector<int>{0})
            {
                const int width = two ? (origin == 0 ? half : m_width - half) : m_width;
                const int corners[4][2] = {
                    {origin + 4, 4},
                    {origin + width - 5, 4},
                    {origin + 4, m_height - 5},
                    {origin + width - 5, m_height - 5},
                };
                for (int i = 0; i < 4; ++i)
                {
                    const Rgb want = kQuarters[c.corners[i][0]][c.corners[i][1]];
                    const Rgb got = RootPixel(corners[i][0], corners[i][1]);
                    EXPECT_TRUE(Near(want, got))
                        << "corner " << i << " of the monitor at " << origin << ": " << Text(got);
                }
            }
        }
        if (two)
        {
            EXPECT_EQ(0, std::system("xrandr --delmonitor RIGHT && xrandr --delmonitor LEFT"));
        }
    }
}

int RecordNothing(Display*, XErrorEvent*)
{
    return 0;
}

TEST_F(X11Root, RestoresTheProcessWideErrorHandler)
{
    // GDK installs its own handler; the backend may borrow the slot but must give it back.
    const XErrorHandler before = XSetErrorHandler(&RecordNothing);
    Apply(m_wideBmp);
    EXPECT_EQ(&RecordNothing, XSetErrorHandler(before));
}

TEST_F(X11Root, FailsWithCodeZeroWithoutDisplayOrPicture)
{
    const std::string notAPicture = m_dir / "text.jpg";
    ASSERT_TRUE(test_pictures::WriteFile(notAPicture, {'n', 'o', 'p', 'e'}));
    const WallpaperResult undecodable = m_backend->Apply(notAPicture);
    EXPECT_FALSE(undecodable.ok);
    EXPECT_EQ(0, undecodable.code);
    EXPECT_NE(std::string::npos, undecodable.detail.find(notAPicture)) << undecodable.detail;

    // A good JPEG cut in half: its header passes, its picture data ends early. The box blames
    // the file, not the drawing.
    std::vector<std::uint8_t> cut =
        test_pictures::Jpeg(640, 480,
                            [](int x, int y) {
                                return test_pictures::Rgb{static_cast<std::uint8_t>(x),
                                                          static_cast<std::uint8_t>(y), 0};
                            });
    cut.resize(cut.size() / 2);
    const std::string brokenJpeg = m_dir / "broken.jpg";
    ASSERT_TRUE(test_pictures::WriteFile(brokenJpeg, cut));
    const WallpaperResult broken = m_backend->Apply(brokenJpeg);
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(0, broken.code);
    EXPECT_TRUE(broken.reason == FailureReason::PictureNotReadable) << broken.detail;

    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    EXPECT_FALSE(m_backend->Available());
    setenv("DISPLAY", ":65000", 1); // no such server
    EXPECT_FALSE(m_backend->Available());
    const WallpaperResult noServer = m_backend->Apply(m_wideBmp);
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(noServer.ok);
    EXPECT_EQ(0, noServer.code);
    EXPECT_FALSE(noServer.detail.empty());
}
} // namespace
