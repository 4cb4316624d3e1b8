#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

/// What the user's own running processes tell about the desktop. Plain data, so that the
/// desktop detection stays a pure function of its inputs.
struct ProcessScan
{
    bool gnomeShell = false; // gnome-shell, or the GNOME-based shells gala and budgie-wm
    bool cinnamon = false;   // cinnamon or nemo-desktop
    bool mate = false;       // mate-session or caja
    bool xfdesktop = false;
    bool plasmashell = false;
    bool hyprpaper = false;
    /// Set while `pcmanfm --desktop` runs: the --profile it was started with ("" = none given).
    std::optional<std::string> pcmanfmDesktopProfile;
    /// The same for `pcmanfm-qt --desktop`.
    std::optional<std::string> pcmanfmQtDesktopProfile;
    std::vector<pid_t> swaybgPids;
};

/// Which session a process must belong to: its environment has `variable` (DISPLAY or
/// WAYLAND_DISPLAY) set to `value`. An empty variable accepts every process.
struct SessionFilter
{
    std::string variable;
    std::string value;
};

/// Reads `procRoot` (normally /proc) and looks at the processes owned by `uid` only, and of
/// those only at the ones of the session `session` names: the same user may run a desktop on
/// another display, which says nothing about ours.
ProcessScan ScanProcesses(const std::string& procRoot, uid_t uid,
                          const SessionFilter& session = {});

/// The filter for this process's own session: WAYLAND_DISPLAY where set, else DISPLAY.
SessionFilter OwnSession();

/// ScanProcesses("/proc", getuid(), OwnSession()).
ProcessScan ScanUserProcesses();
