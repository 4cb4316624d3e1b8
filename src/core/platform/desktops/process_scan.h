#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

/// A file manager instance that draws the desktop (pcmanfm or pcmanfm-qt with --desktop).
struct DesktopInstance
{
    pid_t pid = 0;
    std::string profile; // its --profile; "" when none was given
};

/// What the user's own running processes tell about the desktop. Plain data, so that the
/// desktop detection stays a pure function of its inputs.
struct ProcessScan
{
    /// The desktop processes (names of the desktop table) found drawing the background.
    std::vector<std::string> drawing;
    std::optional<DesktopInstance> pcmanfmDesktop;
    std::optional<DesktopInstance> pcmanfmQtDesktop;
    bool hyprpaper = false;
    /// The swaybg processes of the session that sway did not start itself (ours, left
    /// running by an earlier change, or the user's): each covers whatever sway shows.
    std::vector<pid_t> swaybgPids;
    /// Whether the compositor runs a swaybg of its own (sway's "output * bg"): it covers every
    /// swaybg started later.
    bool compositorSwaybg = false;
    /// The sway compositor of the session (it listens on the session's Wayland socket); 0 when
    /// there is none.
    pid_t swayPid = 0;

    bool Draws(const std::string& process) const;
};

/// Which session a process must belong to: its environment has `variable` (DISPLAY or
/// WAYLAND_DISPLAY) set to `value`, and, where `runtimeDir` is given, XDG_RUNTIME_DIR set to
/// that (a Wayland display's name is only unique in its runtime folder). An empty variable
/// accepts every process.
struct SessionFilter
{
    std::string variable;
    std::string value;
    std::string runtimeDir;
};

/// The processes that own a mapped desktop window on the session's display. Asked only when a
/// file manager that may draw the desktop runs.
using DesktopWindowOwners = std::function<std::vector<pid_t>()>;

/// Reads `procRoot` (normally /proc) and looks at the processes owned by `uid` only, and of
/// those only at the ones of the session `session` names: the same user may run a desktop on
/// another display, which says nothing about ours.
ProcessScan ScanProcesses(const std::string& procRoot, uid_t uid, const SessionFilter& session = {},
                          const DesktopWindowOwners& desktopWindowOwners = {});

/// The filter for this process's own session: WAYLAND_DISPLAY (in its XDG_RUNTIME_DIR) where
/// set, else DISPLAY.
SessionFilter OwnSession();

/// ScanProcesses("/proc", getuid(), OwnSession()), with the desktop windows of DISPLAY; nothing
/// where the process has no session (neither WAYLAND_DISPLAY nor DISPLAY).
ProcessScan ScanUserProcesses();
