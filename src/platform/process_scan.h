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

/// Reads `procRoot` (normally /proc) and looks at the processes owned by `uid` only.
ProcessScan ScanProcesses(const std::string& procRoot, uid_t uid);

/// ScanProcesses("/proc", getuid()).
ProcessScan ScanUserProcesses();
