#pragma once

#include <optional>
#include <string>

// The configuration files of pcmanfm (LXDE) and pcmanfm-qt (LXQt) as far as the wallpaper goes.
// Both are key files: "[group]" lines, then "key=value" lines.

/// The text of a pcmanfm desktop-items-N.conf (one per monitor; "" for a missing file) with
/// `path` as the picture of that monitor: its "[*]" group gets `wallpaper` (and every
/// per-workspace `wallpaperN`) set, and a "color" mode, which shows no picture, becomes "fit",
/// as pcmanfm itself does. Everything else is kept. Unset when the path cannot be stored (pcmanfm
/// reads the value as UTF-8 text).
std::optional<std::string> WithDesktopWallpaper(const std::string& desktopItems,
                                                const std::string& path);

/// The wallpaper mode of a pcmanfm-qt settings.conf text (group [Desktop], key WallpaperMode):
/// one of stretch, fit, center, tile, zoom, or "none" for anything else, as pcmanfm-qt reads it.
std::string PcmanfmQtWallpaperMode(const std::string& settings);
