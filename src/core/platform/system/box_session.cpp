#include "core/platform/system/box_session.h"

#include "core/platform/system/x11_guards.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <wayland-client.h>

namespace
{
// How long a compositor may take to list its globals before it counts as unreachable.
constexpr std::chrono::milliseconds kWaylandAnswerLimit{2000};

struct WaylandDisplayCloser
{
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
using WaylandDisplayPtr = std::unique_ptr<wl_display, WaylandDisplayCloser>;

struct WaylandRegistryDestroyer
{
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};
using WaylandRegistryPtr = std::unique_ptr<wl_registry, WaylandRegistryDestroyer>;

struct WaylandCallbackDestroyer
{
    void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
};
using WaylandCallbackPtr = std::unique_ptr<wl_callback, WaylandCallbackDestroyer>;

struct RegistryScan
{
    bool seat = false;
    bool done = false;
};

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        static_cast<RegistryScan*>(data)->seat = true;
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

void OnSyncDone(void* data, wl_callback*, uint32_t)
{
    static_cast<RegistryScan*>(data)->done = true;
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};
const wl_callback_listener kSyncListener = {OnSyncDone};

// Dispatches the compositor's events until `scan` is done, waiting at most the answer limit
// (wl_display_roundtrip would wait for ever on a compositor that has stopped).
bool DispatchUntilDone(wl_display* display, const RegistryScan& scan)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kWaylandAnswerLimit;
    while (!scan.done)
    {
        while (wl_display_prepare_read(display) != 0)
        {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        }
        if (scan.done)
        {
            wl_display_cancel_read(display);
            break;
        }
        wl_display_flush(display);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0)
        {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

DisplayReach ProbeWayland()
{
    // GDK does not try Wayland without a runtime folder (the connection would fail and
    // complain). A socket handed over in WAYLAND_SOCKET can be taken only once, and it is the
    // toolkit's: leave it to the toolkit.
    if (!std::getenv("XDG_RUNTIME_DIR"))
        return DisplayReach::Unreachable;
    if (std::getenv("WAYLAND_SOCKET"))
        return DisplayReach::Usable;
    const WaylandDisplayPtr display(wl_display_connect(nullptr));
    if (!display)
        return DisplayReach::Unreachable;
    RegistryScan scan;
    const WaylandRegistryPtr registry(wl_display_get_registry(display.get()));
    wl_registry_add_listener(registry.get(), &kRegistryListener, &scan);
    const WaylandCallbackPtr sync(wl_display_sync(display.get()));
    wl_callback_add_listener(sync.get(), &kSyncListener, &scan);
    if (!DispatchUntilDone(display.get(), scan))
        return DisplayReach::Unreachable;
    return scan.seat ? DisplayReach::Usable : DisplayReach::WithoutInput;
}

DisplayReach ProbeX11()
{
    // An X server always has its core pointer and keyboard.
    const XDisplayPtr display(XOpenDisplay(nullptr));
    return display ? DisplayReach::Usable : DisplayReach::Unreachable;
}
} // namespace

bool BoxesCanOpen(std::string_view gdkBackend, const DisplayProbes& probes)
{
    if (gdkBackend.empty())
        gdkBackend = "*";
    while (true)
    {
        const std::size_t comma = gdkBackend.find(',');
        const std::string_view name = gdkBackend.substr(0, comma);
        const bool any = name == "*";
        if (any || name == "wayland")
        {
            const DisplayReach reach = probes.wayland();
            if (reach != DisplayReach::Unreachable)
                return reach == DisplayReach::Usable;
        }
        if (any || name == "x11")
        {
            if (probes.x11() != DisplayReach::Unreachable)
                return true;
        }
        if (name == "broadway")
            return true;
        if (comma == std::string_view::npos)
            return false;
        gdkBackend.remove_prefix(comma + 1);
    }
}

bool SessionCanShowBoxes()
{
    static const bool canShow = []
    {
        const char* backend = std::getenv("GDK_BACKEND");
        return BoxesCanOpen(backend ? backend : "", {ProbeWayland, ProbeX11});
    }();
    return canShow;
}

bool SessionReachesADisplay()
{
    // As above, but a compositor without input counts: a window opens there, only no box.
    const auto anyWayland = []
    {
        const DisplayReach reach = ProbeWayland();
        return reach == DisplayReach::WithoutInput ? DisplayReach::Usable : reach;
    };
    const char* backend = std::getenv("GDK_BACKEND");
    return BoxesCanOpen(backend ? backend : "", {anyWayland, ProbeX11});
}
