#include "core/platform/desktops/wallpaper_service.h"

#include "core/platform/desktops/desktop_detection.h"
#include "core/platform/desktops/process_scan.h"
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/pictures/picture_check.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
std::string MakeAbsolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size()))
    {
        if (errno != ERANGE)
            return path;
        buf.resize(buf.size() * 2);
    }
    std::string cwd(buf.data());
    if (cwd.empty() || cwd.back() != '/')
        cwd += '/';
    return cwd + path;
}

// sway's IPC socket: SWAYSOCK, or, where a job runs without it (a timer, cron), the one the
// session's sway opens by default in the runtime folder.
std::string SwaySocket(const SessionEnvironment& env, const ProcessScan& processes)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!env.swaySock.empty() || processes.swayPid <= 0 || !runtime || !*runtime)
        return env.swaySock;
    return std::string(runtime) + "/sway-ipc." + std::to_string(getuid()) + "." +
           std::to_string(processes.swayPid) + ".sock";
}

std::unique_ptr<WallpaperBackend> MakeBackend(BackendKind kind, const SessionEnvironment& env,
                                              const ProcessScan& processes)
{
    switch (kind)
    {
    case BackendKind::Gnome:
        return MakeGnomeBackend();
    case BackendKind::Cinnamon:
        return MakeCinnamonBackend();
    case BackendKind::Mate:
        return MakeMateBackend();
    case BackendKind::Xfce:
        return MakeXfceBackend();
    case BackendKind::Kde:
        return MakeKdeBackend();
    case BackendKind::Lxde:
        return MakeLxdeBackend(processes.pcmanfmDesktop);
    case BackendKind::Lxqt:
        return MakeLxqtBackend(processes.pcmanfmQtDesktop);
    case BackendKind::Sway:
        return MakeSwayBackend(
            SwaySocket(env, processes),
            std::vector<int>(processes.swaybgPids.begin(), processes.swaybgPids.end()));
    case BackendKind::Hyprpaper:
        return MakeHyprpaperBackend(processes.hyprpaper);
    case BackendKind::Swaybg:
        return MakeSwaybgBackend(
            std::vector<int>(processes.swaybgPids.begin(), processes.swaybgPids.end()),
            processes.compositorSwaybg);
    case BackendKind::X11Root:
        return MakeX11RootBackend();
    }
    return nullptr;
}

// The box's reason for a picture the check refused; the code alone is only a number there.
std::string PictureReason(int code)
{
    switch (code)
    {
    case 2:
        return "Die Bilddatei existiert nicht.";
    case EACCES:
        return "Die Bilddatei darf nicht gelesen werden.";
    case EISDIR:
        return "Der Name gehört zu einem Ordner, nicht zu einem Bild.";
    case 0:
        return "Die Datei ist kein lesbares BMP- oder JPEG-Bild.";
    default:
        return std::string("Die Bilddatei lässt sich nicht öffnen: ") + std::strerror(code);
    }
}
} // namespace

WallpaperResult SetDesktopWallpaper(const std::string& path)
{
    const std::string absolute = MakeAbsolute(path);
    UniqueFd picture;
    WallpaperResult check = CheckPictureFile(absolute, picture);
    if (!check.ok)
    {
        if (check.reason.empty())
            check.reason = PictureReason(check.code);
        return check;
    }

    // The environment is read at every change: it differs between a start from a menu and one
    // from a terminal, and the desktop's processes may have come or gone.
    const SessionEnvironment env = ReadSessionEnvironment();
    const ProcessScan processes = ScanUserProcesses();
    const DesktopDetection detected = DetectDesktop(env, processes);
    if (detected.candidates.empty())
        return WallpaperResult::Failure(
            0, "cannot set the wallpaper on " + detected.desktop,
            detected.unsupported
                ? "Für " + detected.label + " kann Zelk kein Hintergrundbild setzen."
                : detected.label + " gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt).");

    std::string tried, services;
    int unavailable = 0;
    for (BackendKind kind : detected.candidates)
    {
        std::unique_ptr<WallpaperBackend> backend = MakeBackend(kind, env, processes);
        if (!backend->Available())
        {
            tried += (tried.empty() ? "" : ", ") + std::string(backend->Name());
            services += (services.empty() ? "" : " und ") + std::string(BackendServiceName(kind));
            ++unavailable;
            continue;
        }
        WallpaperResult result = backend->ApplyChecked(absolute, picture.Get());
        if (!result.ok && !result.detail.empty())
            result.detail = std::string(backend->Name()) + ": " + result.detail;
        // The picture may have gone since the check; a backend says why in its own words.
        if (!result.ok && result.reason.empty())
            result.reason = result.code != 0 ? PictureReason(result.code)
                                             : "Das Hintergrundbild ließ sich nicht setzen.";
        return result;
    }
    return WallpaperResult::Failure(0,
                                    detected.desktop + " detected, but its wallpaper service " +
                                        "is not available (tried " + tried + ")",
                                    detected.label + " erkannt, aber " + services +
                                        (unavailable > 1 ? " sind" : " ist") + " nicht verfügbar.");
}

WallpaperSetter& ActiveWallpaperSetter()
{
    static WallpaperSetter setter = SetDesktopWallpaper;
    return setter;
}
