#pragma once

#include <array>
#include <cstddef>
#include <memory>

class WallpaperBackend;
struct ProcessScan;
struct SessionEnvironment;

/// The mechanisms the program knows, one backend each; rows of the backend table, in order.
enum class BackendKind
{
    Gnome,
    Budgie,
    Cinnamon,
    Mate,
    Xfce,
    Kde,
    Lxde,
    Lxqt,
    Sway,
    Hyprpaper,
    Swaybg,
    X11Root
};

/// Everything the program knows about one backend besides its code.
struct BackendRow
{
    BackendKind kind;
    const char* name;    // for diagnostics, e.g. "x11-root"
    const char* service; // what it talks to, in German for the failure box, e.g. "xfconfd"
    /// Makes the backend from what the session shows (its socket, the processes found).
    std::unique_ptr<WallpaperBackend> (*make)(const SessionEnvironment& env,
                                              const ProcessScan& processes);
};

/// The row of `kind`.
const BackendRow& BackendOf(BackendKind kind);

constexpr std::size_t kBackendKindCount = static_cast<std::size_t>(BackendKind::X11Root) + 1;

/// Every row, in the order of BackendKind.
const std::array<BackendRow, kBackendKindCount>& KnownBackends();
