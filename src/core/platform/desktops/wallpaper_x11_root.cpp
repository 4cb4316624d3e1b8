#include "core/platform/desktops/monitor_layout.h"
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/pictures/cover_geometry.h"
#include "core/platform/pictures/cover_scaler.h"
#include "core/platform/pictures/picture_check.h"
#include "core/platform/pictures/picture_stream.h"
#include "core/platform/pictures/pixel_packer.h"
#include "core/platform/system/x11_error_trap.h"
#include "core/platform/system/x11_guards.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The monitors to cover, clipped to the screen. RandR 1.5 monitors include those made with
// `xrandr --setmonitor`; without them the whole screen is one monitor.
std::vector<MonitorRect> ListedMonitors(Display* display, Window root, int screenWidth,
                                        int screenHeight)
{
    std::vector<MonitorRect> rects;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) &&
        XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5)))
    {
        int count = 0;
        XRRMonitorsPtr monitors(XRRGetMonitors(display, root, True, &count));
        for (int i = 0; monitors && i < count; ++i)
        {
            const XRRMonitorInfo& m = monitors.get()[i];
            const int x0 = std::max(0, m.x);
            const int y0 = std::max(0, m.y);
            const int x1 = std::min(screenWidth, m.x + m.width);
            const int y1 = std::min(screenHeight, m.y + m.height);
            if (x1 > x0 && y1 > y0)
                rects.push_back({x0, y0, x1 - x0, y1 - y0});
        }
    }
    if (rects.empty())
        rects.push_back({0, 0, screenWidth, screenHeight});
    return rects;
}

XRectangle ToXRectangle(const MonitorRect& rect)
{
    return {static_cast<short>(rect.x), static_cast<short>(rect.y),
            static_cast<unsigned short>(rect.width), static_cast<unsigned short>(rect.height)};
}

// Draws the picture, scaled to cover one monitor, as the decoder delivers it: each finished
// row is converted straight into the visual's pixel format in a band of rows, and a full band
// goes to the server at once. Only a band and a few source rows are ever in memory, and the
// server stores one band while the next one is decoded.
// (Shared memory was tried for the transfer and was slower: the fresh segment's page faults on
// both sides cost more than the socket copies of a band that stays in the cache.)
class MonitorPainter
{
  public:
    MonitorPainter(Display* display, Drawable target, const MonitorToPaint& monitor)
        : m_display(display), m_target(target), m_gc(display, target), m_rect(monitor.rect),
          m_scaler(m_rect.width, m_rect.height,
                   [this](int y, const std::uint8_t* pixels) { Put(y, pixels); })
    {
        if (monitor.cutOut.empty())
            return;
        // The monitors inside this one show their own cover of the picture there.
        std::unique_ptr<_XRegion, int (*)(Region)> region(XCreateRegion(), XDestroyRegion);
        std::unique_ptr<_XRegion, int (*)(Region)> inner(XCreateRegion(), XDestroyRegion);
        XRectangle whole = ToXRectangle(m_rect);
        XUnionRectWithRegion(&whole, region.get(), region.get());
        for (const MonitorRect& cut : monitor.cutOut)
        {
            XRectangle r = ToXRectangle(cut);
            XUnionRectWithRegion(&r, inner.get(), inner.get());
        }
        XSubtractRegion(region.get(), inner.get(), region.get());
        XSetRegion(display, m_gc.Get(), region.get());
    }
    MonitorPainter(const MonitorPainter&) = delete;
    MonitorPainter& operator=(const MonitorPainter&) = delete;

    // Returns an empty string, or why the monitor cannot be drawn on.
    std::string Prepare(Visual* visual, int depth)
    {
        m_band.reset(XCreateImage(m_display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                  nullptr, static_cast<unsigned>(m_rect.width),
                                  static_cast<unsigned>(kBandRows), 32, 0));
        if (!m_band)
            return "XCreateImage failed";
        m_band->data = static_cast<char*>(
            std::malloc(static_cast<std::size_t>(m_band->bytes_per_line) * kBandRows));
        if (!m_band->data)
            return "out of memory for a " + std::to_string(m_rect.width) + "-pixel band";
        m_packer.emplace(PixelLayout{static_cast<std::uint32_t>(visual->red_mask),
                                     static_cast<std::uint32_t>(visual->green_mask),
                                     static_cast<std::uint32_t>(visual->blue_mask),
                                     m_band->bits_per_pixel, m_band->byte_order == MSBFirst});
        if (!m_packer->Supported())
            return "unsupported visual: " + std::to_string(m_band->bits_per_pixel) +
                   " bits per pixel";
        // Where the image stores blue, green, red, unused, the scaler's rows are the image's.
        m_scaler.SetBgrxOutput(m_packer->StoresBgrx());
        return {};
    }

    CoverRowScaler& Scaler() { return m_scaler; }

    bool TakesBgrx() const { return m_scaler.TakesBgrx(); }

  private:
    static constexpr int kBandRows = 64;

    // Where monitor row `y` goes in the band, which holds the rows from m_bandTop on.
    std::uint8_t* BandRow(int y)
    {
        const int row = y - m_bandTop;
        return reinterpret_cast<std::uint8_t*>(m_band->data) +
               static_cast<std::size_t>(row) * m_band->bytes_per_line;
    }

    void Put(int y, const std::uint8_t* pixels)
    {
        if (m_scaler.TakesBgrx())
            std::memcpy(BandRow(y), pixels, static_cast<std::size_t>(m_rect.width) * 4);
        else
            m_packer->PackRow(pixels, m_rect.width, BandRow(y));
        RowDone(y);
    }

    // Sends the band when row `y` completed it or was the monitor's last.
    void RowDone(int y)
    {
        const int rows = y + 1 - m_bandTop;
        if (rows < kBandRows && y + 1 < m_rect.height)
            return;
        XPutImage(m_display, m_target, m_gc.Get(), m_band.get(), 0, 0, m_rect.x,
                  m_rect.y + m_bandTop, static_cast<unsigned>(m_rect.width),
                  static_cast<unsigned>(rows));
        m_bandTop = y + 1;
    }

    Display* m_display;
    Drawable m_target;
    XGcGuard m_gc;
    MonitorRect m_rect;
    CoverRowScaler m_scaler;
    XImagePtr m_band;
    std::optional<PixelPacker> m_packer;
    int m_bandTop = 0; // first row not yet sent
};

// Hands each decoded row to every monitor's scaler; a row no monitor shows is skipped.
class MonitorFanOut : public RgbRowReceiver
{
  public:
    explicit MonitorFanOut(std::vector<std::unique_ptr<MonitorPainter>>& painters)
        : m_painters(painters)
    {
    }

    void SetFullSize(int width, int height, int eighths) override
    {
        for (auto& painter : m_painters)
            painter->Scaler().SetFullSize(width, height, eighths);
    }
    void Start(int width, int height) override
    {
        for (auto& painter : m_painters)
            painter->Scaler().Start(width, height);
    }
    bool Wants(int y) const override
    {
        for (const auto& painter : m_painters)
            if (painter->Scaler().Wants(y))
                return true;
        return false;
    }
    void Take(int y, const std::uint8_t* rgb) override
    {
        for (auto& painter : m_painters)
            painter->Scaler().Take(y, rgb);
    }
    // All monitors share the screen's visual, so they all take 4-byte rows or none does.
    bool TakesBgrx() const override
    {
        return std::all_of(m_painters.begin(), m_painters.end(),
                           [](const auto& painter) { return painter->TakesBgrx(); });
    }
    void TakeBgrx(int y, const std::uint8_t* bgrx) override
    {
        for (auto& painter : m_painters)
            painter->Scaler().TakeBgrx(y, bgrx);
    }

  private:
    std::vector<std::unique_ptr<MonitorPainter>>& m_painters;
};

// A root property holding one pixmap ID, as the Esetroot convention writes it.
std::optional<Pixmap> ReadPixmapProperty(Display* display, Window root, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* raw = nullptr;
    const int status = XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type,
                                          &format, &items, &remaining, &raw);
    XFreePtr<unsigned char> data(raw);
    if (status != Success || type != XA_PIXMAP || format != 32 || items != 1 || !data)
        return std::nullopt;
    // Format-32 property data comes back as an array of long.
    return static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data.get()));
}

// Publishes `pixmap` as the root background pixmap and frees the one it replaces. Leaves the
// server grabbed: the caller closes the connection under the grab (which ends it), so that no
// other setter can find our pixmap published, and kill our client for it, while this
// connection still works; that other setter's kill would break it half-way.
void ReplaceRootPixmap(Display* display, Window root, Pixmap pixmap)
{
    const Atom rootPmap = XInternAtom(display, "_XROOTPMAP_ID", False);
    const Atom esetroot = XInternAtom(display, "ESETROOT_PMAP_ID", False);
    // No other setter may read or write the properties between our read and our write.
    XGrabServer(display);
    const std::optional<Pixmap> current = ReadPixmapProperty(display, root, rootPmap);
    const std::optional<Pixmap> retained = ReadPixmapProperty(display, root, esetroot);
    // Only when both agree does the pixmap sit on a retained throw-away connection of an
    // earlier setter; killing that client frees it. A pixmap named by _XROOTPMAP_ID alone
    // belongs to a live program (pcmanfm does this) and killing its client would end it.
    if (current && retained && *current == *retained)
    {
        XSync(display, False);
        XKillClient(display, *current); // BadValue when the owner is gone: the trap ignores it
        XSync(display, False);
    }
    XChangeProperty(display, root, rootPmap, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XChangeProperty(display, root, esetroot, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
}

WallpaperResult Fail(const std::string& detail, FailureReason reason = FailureReason::X11DrawFailed,
                     std::vector<std::string> arguments = {})
{
    return WallpaperResult::Failure(0, detail, reason, std::move(arguments));
}

class X11RootBackend : public WallpaperBackend
{
  public:
    X11RootBackend() : WallpaperBackend(BackendKind::X11Root) {}

    bool Available() override
    {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return false;
        // Kept for the Apply that usually follows: opening a connection is a good part of a
        // change's round trips.
        m_checked.reset(XOpenDisplay(nullptr));
        return m_checked != nullptr;
    }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        UniqueFd picture;
        WallpaperResult check = CheckPictureFile(absolutePath, picture);
        if (!check.ok)
            return Fail(check.detail);
        return ApplyChecked(absolutePath, picture.Get());
    }

    WallpaperResult ApplyChecked(const std::string& absolutePath, int pictureFd) override
    {
        // Our own connection, never the toolkit's: RetainPermanent below applies to the whole
        // connection and would keep every window of the program in the server after exit.
        XDisplayPtr connection =
            m_checked ? std::move(m_checked) : XDisplayPtr(XOpenDisplay(nullptr));
        if (!connection)
            return Fail(std::string("XOpenDisplay ") + XDisplayName(nullptr) +
                            ": cannot open display",
                        FailureReason::X11Unreachable, {XDisplayName(nullptr)});
        Display* display = connection.get();
        // Declared after the connection, so it is restored before the connection closes.
        XErrorTrap trap(display);

        const int screen = DefaultScreen(display);
        const Window root = RootWindow(display, screen);
        const int width = DisplayWidth(display, screen);
        const int height = DisplayHeight(display, screen);
        const int depth = DefaultDepth(display, screen);
        Visual* visual = DefaultVisual(display, screen);
        if (visual->c_class != TrueColor)
            return Fail("root window visual is not TrueColor");

        const std::vector<MonitorToPaint> monitors =
            MonitorsToPaint(ListedMonitors(display, root, width, height));
        int coverWidth = 0, coverHeight = 0;
        for (const MonitorToPaint& m : monitors)
        {
            coverWidth = std::max(coverWidth, m.rect.width);
            coverHeight = std::max(coverHeight, m.rect.height);
        }
        // Not freed on success: the advertised ID must stay valid after we exit, until the
        // next setter kills this connection's retained resources.
        const Pixmap pixmap =
            XCreatePixmap(display, root, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), static_cast<unsigned>(depth));
        {
            XGcGuard gc(display, pixmap);
            // Areas no monitor shows stay black; a monitor as large as the screen leaves none.
            const bool screenCovered =
                std::any_of(monitors.begin(), monitors.end(),
                            [&](const MonitorToPaint& m)
                            {
                                return m.cutOut.empty() && m.rect.x == 0 && m.rect.y == 0 &&
                                       m.rect.width == width && m.rect.height == height;
                            });
            if (!screenCovered)
            {
                XSetForeground(display, gc.Get(), BlackPixel(display, screen));
                XFillRectangle(display, pixmap, gc.Get(), 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height));
            }
            std::vector<std::unique_ptr<MonitorPainter>> painters;
            for (const MonitorToPaint& m : monitors)
            {
                painters.push_back(std::make_unique<MonitorPainter>(display, pixmap, m));
                const std::string error = painters.back()->Prepare(visual, depth);
                if (!error.empty())
                    return Fail("draw " + absolutePath + ": " + error);
            }
            // Decode once, just large enough to cover the largest monitor, drawing as we go.
            MonitorFanOut fanOut(painters);
            const DecodeResult decoded = StreamPicture(pictureFd, coverWidth, coverHeight, fanOut);
            if (!decoded.ok)
                return Fail("decode " + absolutePath + ": " + decoded.error,
                            FailureReason::PictureNotReadable);
        }
        if (trap.SyncAndCheck())
            return Fail("X error while drawing the root pixmap: " + trap.Describe());

        XSetWindowBackgroundPixmap(display, root, pixmap);
        XClearWindow(display, root);
        // From here the server stays grabbed until the connection closes, on every way out.
        ReplaceRootPixmap(display, root, pixmap);
        if (trap.SyncAndCheck())
            return Fail("X error while setting the root background: " + trap.Describe());

        // Keep the pixmap after this connection closes; the next setter kills this client.
        XSetCloseDownMode(display, RetainPermanent);
        if (trap.SyncAndCheck())
            return Fail("X error while retaining the root pixmap: " + trap.Describe());
        // Xlib defines Success as a macro, so WallpaperResult::Success() cannot be named here.
        return WallpaperResult{true, 0, {}, FailureReason::NotGiven, {}};
    }

  private:
    XDisplayPtr m_checked; // the connection Available opened, until Apply takes it
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeX11RootBackend()
{
    return std::make_unique<X11RootBackend>();
}
