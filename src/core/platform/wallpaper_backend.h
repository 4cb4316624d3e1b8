#pragma once

#include "core/platform/picture_check.h"
#include "core/platform/wallpaper_result.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// One way of making a picture the desktop wallpaper (a desktop's settings, the X root window...).
class WallpaperBackend
{
  public:
    virtual ~WallpaperBackend() = default;

    /// Short name for diagnostics, e.g. "x11-root".
    virtual const char* Name() const = 0;

    /// Whether the mechanism can be used right now (its schema, daemon or display is there).
    /// A backend that is not available is skipped in favour of the next candidate.
    virtual bool Available() = 0;

    /// Applies an absolute path to a picture that has already passed CheckPictureFile.
    /// Returns ok=false with code 0 and a detail on failure; never shows UI.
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
};

/// The plain X11 root window (Esetroot convention); serves window managers without a desktop.
std::unique_ptr<WallpaperBackend> MakeX11RootBackend();

/// GSettings `org.gnome.desktop.background` (GNOME, Ubuntu, Unity, Budgie, Pantheon).
std::unique_ptr<WallpaperBackend> MakeGnomeBackend();
/// GSettings `org.cinnamon.desktop.background`.
std::unique_ptr<WallpaperBackend> MakeCinnamonBackend();
/// GSettings `org.mate.background` (a plain path, not a URI).
std::unique_ptr<WallpaperBackend> MakeMateBackend();

/// The settings a GSettings backend writes; the three desktops above differ only in these.
struct GSettingsWallpaperKeys
{
    const char* backendName; // e.g. "gnome"
    const char* schemaId;
    const char* pictureKey;
    bool pictureIsUri;          // a file:// URI (GNOME, Cinnamon) or a plain path (MATE)
    const char* darkPictureKey; // written only where the schema has it; may be nullptr
    bool replaceNoneWithZoom;   // "picture-options" = none draws nothing
};
extern const GSettingsWallpaperKeys kGnomeWallpaperKeys;
extern const GSettingsWallpaperKeys kCinnamonWallpaperKeys;
extern const GSettingsWallpaperKeys kMateWallpaperKeys;

/// A GSettings backend for `keys`, looking the schema up in `source` (nullptr = the default
/// source, i.e. the installed schemas and GSETTINGS_SCHEMA_DIR). Keeps a reference to `source`.
struct _GSettingsSchemaSource;
std::unique_ptr<WallpaperBackend> MakeGSettingsBackend(const GSettingsWallpaperKeys& keys,
                                                       _GSettingsSchemaSource* source);

/// Monitors and workspaces xfdesktop will use, for a profile it has not written yet.
struct XfceScreenLayout
{
    std::vector<std::string> monitorNames; // output (connector) names, e.g. "HDMI-1"
    int workspaces = 1;
};
/// xfconf `xfce4-desktop` over D-Bus; learns the layout for a fresh profile from the X server.
std::unique_ptr<WallpaperBackend> MakeXfceBackend();
/// The same with the layout for a fresh profile given by the caller.
std::unique_ptr<WallpaperBackend> MakeXfceBackend(XfceScreenLayout freshProfileLayout);

/// Plasma 5 and 6: `org.kde.PlasmaShell.evaluateScript` over D-Bus.
std::unique_ptr<WallpaperBackend> MakeKdeBackend();

/// `pcmanfm --set-wallpaper`, available while `pcmanfm --desktop` runs. `desktopProfile` is
/// the running instance's --profile ("" = none given), unset when no instance runs.
std::unique_ptr<WallpaperBackend> MakeLxdeBackend(std::optional<std::string> desktopProfile);
/// `pcmanfm-qt --set-wallpaper`, the same for LXQt.
std::unique_ptr<WallpaperBackend> MakeLxqtBackend(std::optional<std::string> desktopProfile);

/// sway IPC over the socket named by SWAYSOCK.
std::unique_ptr<WallpaperBackend> MakeSwayBackend(std::string socketPath);
/// Escapes a path for sway's `output * bg` argument, which sway runs through wordexp().
std::string QuoteForSway(const std::string& path);

/// A `swaybg` child kept running (other wlroots compositors); replaces `previousPids`.
std::unique_ptr<WallpaperBackend> MakeSwaybgBackend(std::vector<int> previousPids);

/// hyprpaper through `hyprctl`, available while hyprpaper runs.
std::unique_ptr<WallpaperBackend> MakeHyprpaperBackend(bool hyprpaperRunning);
