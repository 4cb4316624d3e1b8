#pragma once

#include "core/platform/desktops/backend_table.h"
#include "core/platform/desktops/process_scan.h"
#include "core/platform/desktops/wallpaper_result.h"
#include "core/platform/pictures/picture_check.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// One way of making a picture the desktop wallpaper (a desktop's settings, the X root window...).
class WallpaperBackend
{
  public:
    explicit WallpaperBackend(BackendKind kind) : m_kind(kind) {}
    virtual ~WallpaperBackend() = default;

    BackendKind Kind() const { return m_kind; }
    /// Short name for diagnostics, e.g. "x11-root".
    const char* Name() const { return BackendOf(m_kind).name; }

    /// Whether the mechanism can be used right now (its schema, daemon or display is there).
    /// A backend that is not available is skipped in favour of the next candidate.
    virtual bool Available() = 0;

    /// Applies an absolute path to a picture that has already passed CheckPictureFile.
    /// Returns ok=false with code 0, a detail and a reason on failure; never shows UI.
    virtual WallpaperResult Apply(const std::string& absolutePath) = 0;

    /// The same, with the file the check opened and looked at, still open as `pictureFd`. A
    /// backend that reads the picture itself reads that file and never opens the name again:
    /// by now the name may name another file, or a FIFO whose open would block for ever. By
    /// default the desktop is handed the path, as Apply does, if the name still reaches a
    /// picture file: one removed since the check is reported missing (2), not as set.
    virtual WallpaperResult ApplyChecked(const std::string& absolutePath, int pictureFd)
    {
        static_cast<void>(pictureFd);
        WallpaperResult named = CheckPictureStillNamed(absolutePath);
        if (!named.ok)
            return named;
        return Apply(absolutePath);
    }

  private:
    const BackendKind m_kind;
};

/// The plain X11 root window (Esetroot convention); serves window managers without a desktop.
std::unique_ptr<WallpaperBackend> MakeX11RootBackend();

/// GSettings `org.gnome.desktop.background` (GNOME, Ubuntu, Unity, Pantheon).
std::unique_ptr<WallpaperBackend> MakeGnomeBackend();
/// The same settings for Budgie, which cannot show a picture whose path holds '#' or '%'.
std::unique_ptr<WallpaperBackend> MakeBudgieBackend();
/// GSettings `org.cinnamon.desktop.background`.
std::unique_ptr<WallpaperBackend> MakeCinnamonBackend();
/// GSettings `org.mate.background` (a plain path, not a URI).
std::unique_ptr<WallpaperBackend> MakeMateBackend();

/// xfconf `xfce4-desktop` over D-Bus; learns the layout for a fresh profile from the X server.
std::unique_ptr<WallpaperBackend> MakeXfceBackend();

/// Plasma 5 and 6: `org.kde.PlasmaShell.evaluateScript` over D-Bus.
std::unique_ptr<WallpaperBackend> MakeKdeBackend();

/// `pcmanfm --set-wallpaper`, available while `pcmanfm --desktop` runs (`desktop`, unset when
/// none runs). pcmanfm shows it on the first monitor only: with more than one, the others get
/// it from their settings at pcmanfm's next start, and the change is reported as a failure.
std::unique_ptr<WallpaperBackend> MakeLxdeBackend(std::optional<DesktopInstance> desktop);
/// `pcmanfm-qt --set-wallpaper`, the same for LXQt.
std::unique_ptr<WallpaperBackend> MakeLxqtBackend(std::optional<DesktopInstance> desktop);

/// sway IPC over the socket named by SWAYSOCK; after the change, ends `coveringSwaybgs` (swaybg
/// processes sway did not start, which would hide its picture).
std::unique_ptr<WallpaperBackend> MakeSwayBackend(std::string socketPath,
                                                  std::vector<int> coveringSwaybgs = {});

/// A `swaybg` child kept running (other wlroots compositors); replaces `previousPids`. Fails
/// where the compositor runs a swaybg of its own (`compositorSwaybg`), which would cover it.
std::unique_ptr<WallpaperBackend> MakeSwaybgBackend(std::vector<int> previousPids,
                                                    bool compositorSwaybg = false);

/// hyprpaper through `hyprctl`, available while hyprpaper runs.
std::unique_ptr<WallpaperBackend> MakeHyprpaperBackend(bool hyprpaperRunning);
