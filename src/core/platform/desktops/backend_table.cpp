/*
 * Holds one row per BackendKind with its name, the service it talks to and the function that makes
 * it. The factories take different arguments, so small wrappers give them all one signature and
 * pick what each needs from the environment and the process scan. A compile-time check keeps the
 * rows in the order of the enum, which lets BackendOf use the kind as an index.
 */
#include "core/platform/desktops/backend_table.h"

#include "core/platform/desktops/desktop_detection.h"
#include "core/platform/desktops/process_scan.h"
#include "core/platform/desktops/wallpaper_backend.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using B = BackendKind;
using Env = SessionEnvironment;
using Scan = ProcessScan;

// The parameters stay unnamed where a factory needs nothing from the session; they are there
// because the table's function pointer asks for this signature.
std::unique_ptr<WallpaperBackend> Gnome(const Env&, const Scan&)
{
    return MakeGnomeBackend();
}
std::unique_ptr<WallpaperBackend> Budgie(const Env&, const Scan&)
{
    return MakeBudgieBackend();
}
std::unique_ptr<WallpaperBackend> Cinnamon(const Env&, const Scan&)
{
    return MakeCinnamonBackend();
}
std::unique_ptr<WallpaperBackend> Mate(const Env&, const Scan&)
{
    return MakeMateBackend();
}
std::unique_ptr<WallpaperBackend> Xfce(const Env&, const Scan&)
{
    return MakeXfceBackend();
}
std::unique_ptr<WallpaperBackend> Kde(const Env&, const Scan&)
{
    return MakeKdeBackend();
}
std::unique_ptr<WallpaperBackend> Lxde(const Env&, const Scan& processes)
{
    return MakeLxdeBackend(processes.pcmanfmDesktop);
}
std::unique_ptr<WallpaperBackend> Lxqt(const Env&, const Scan& processes)
{
    return MakeLxqtBackend(processes.pcmanfmQtDesktop);
}
// sway's IPC socket: SWAYSOCK, or, where a job runs without it (a timer, cron), the one the
// session's sway opens by default in the runtime folder.
std::string SwaySocket(const Env& env, const Scan& processes)
{
    // May be nullptr, as in a cron job, so it is checked before a string is built from it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A set SWAYSOCK always wins. Without a sway process or a runtime folder no path can be
    // formed, and the empty value is returned.
    if (!env.swaySock.empty() || processes.swayPid <= 0 || !runtime || !*runtime)
        return env.swaySock;
    // With the folder /run/user/1000, user id 1000 and sway's pid 4242 this gives
    // "/run/user/1000/sway-ipc.1000.4242.sock".
    return std::string(runtime) + "/sway-ipc." + std::to_string(getuid()) + "." +
           std::to_string(processes.swayPid) + ".sock";
}

// Sway gets the pids of the running swaybg processes besides its socket; the Swaybg wrapper passes
// on the same list.
std::unique_ptr<WallpaperBackend> Sway(const Env& env, const Scan& processes)
{
    return MakeSwayBackend(
        SwaySocket(env, processes),
        std::vector<int>(processes.swaybgPids.begin(), processes.swaybgPids.end()));
}
std::unique_ptr<WallpaperBackend> Hyprpaper(const Env&, const Scan& processes)
{
    return MakeHyprpaperBackend(processes.hyprpaper);
}
std::unique_ptr<WallpaperBackend> Swaybg(const Env&, const Scan& processes)
{
    return MakeSwaybgBackend(
        std::vector<int>(processes.swaybgPids.begin(), processes.swaybgPids.end()),
        processes.compositorSwaybg);
}
std::unique_ptr<WallpaperBackend> X11Root(const Env&, const Scan&)
{
    return MakeX11RootBackend();
}

// clang-format off
constexpr std::array<BackendRow, kBackendKindCount> kBackends = {{
    // kind         name         service (failure box)                                    make
    {B::Gnome,     "gnome",     "das GSettings-Schema org.gnome.desktop.background",    Gnome},
    {B::Budgie,    "budgie",    "das GSettings-Schema org.gnome.desktop.background",    Budgie},
    {B::Cinnamon,  "cinnamon",  "das GSettings-Schema org.cinnamon.desktop.background", Cinnamon},
    {B::Mate,      "mate",      "das GSettings-Schema org.mate.background",             Mate},
    {B::Xfce,      "xfce",      "xfconfd",                                              Xfce},
    {B::Kde,       "kde",       "plasmashell",                                          Kde},
    {B::Lxde,      "lxde",      "pcmanfm --desktop",                                    Lxde},
    {B::Lxqt,      "lxqt",      "pcmanfm-qt --desktop",                                 Lxqt},
    {B::Sway,      "sway",      "der IPC-Socket von sway",                              Sway},
    {B::Hyprpaper, "hyprpaper", "hyprpaper",                                            Hyprpaper},
    {B::Swaybg,    "swaybg",    "swaybg",                                               Swaybg},
    {B::X11Root,   "x11-root",  "der X-Server",                                         X11Root},
}};
// clang-format on

constexpr bool RowsInKindOrder()
{
    // Catches a forgotten row as well as a swapped one: a missing row at the end is zero-filled,
    // so its kind reads as Gnome (0) and differs from its index.
    for (std::size_t i = 0; i < kBackends.size(); ++i)
    {
        if (static_cast<std::size_t>(kBackends[i].kind) != i)
            return false;
    }
    return true;
}
static_assert(RowsInKindOrder(), "the backend table has one row per BackendKind, in its order");
} // namespace

// Needs a declared enumerator, since the value is the index itself: Kde is 5 and reads the sixth
// row. The reference stays valid for the whole run.
const BackendRow& BackendOf(BackendKind kind)
{
    return kBackends[static_cast<std::size_t>(kind)];
}

const std::array<BackendRow, kBackendKindCount>& KnownBackends()
{
    return kBackends;
}
