/*
 * Walks the numeric entries of a proc directory and notes in a ProcessScan which desktop programs
 * the given user runs in the given session. The checks go from cheap to costly: the owner first,
 * then comm, then cmdline for names starting with pcmanfm, and environ only once a process is
 * identified. Files are opened relative to one directory descriptor. ScanUserProcesses runs this
 * on /proc with the caller's own uid and session.
 */
#include "core/platform/process_scan.h"

#include "core/platform/posix_owners.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads a whole (small) file below `dir`; empty when it cannot be read. Plain system calls:
// a scan reads a few hundred of these files on every change.
std::string ReadWholeFile(int dir, const std::string& name)
{
    std::string data;
    const UniqueFd fd(openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen())
        return data;
    char buffer[4096];
    // Files in /proc report a size of 0, so the length is only known by reading to the end.
    for (;;)
    {
        const ssize_t n = read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error both stop here; after an error, what was read so far is
        // returned.
        if (n <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

// Splits the NUL-separated form of cmdline and environ. A closing NUL adds no empty part, but an
// empty argument in the middle is kept, so positions stay right: "a\0\0b\0" gives "a", "", "b".
std::vector<std::string> SplitNul(const std::string& data)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < data.size())
    {
        std::size_t end = data.find('\0', start);
        if (end == std::string::npos)
            end = data.size();
        parts.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool HasArgument(const std::vector<std::string>& args, const std::string& wanted)
{
    // Starts at 1 because args[0] is the program's own name.
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        if (args[i] == wanted)
            return true;
    }
    return false;
}

// pcmanfm accepts "--profile NAME", "--profile=NAME" and "-p NAME"; pcmanfm-qt the first two.
std::string ProfileArgument(const std::vector<std::string>& args)
{
    const std::string longEq = "--profile=";
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        if (args[i].compare(0, longEq.size(), longEq) == 0)
            return args[i].substr(longEq.size());
        // A name option that comes last has no value to return and is passed over.
        if ((args[i] == "--profile" || args[i] == "-p") && i + 1 < args.size())
            return args[i + 1];
    }
    return {};
}

// Turns away "self", "." and the like. Digits only is also what ScanProcesses relies on when it
// hands the name to std::stol.
bool IsPid(const char* name)
{
    if (!*name)
        return false;
    for (const char* p = name; *p; ++p)
    {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

// ":1" and ":1.0" name the same X display.
std::string WithoutScreen(const std::string& display)
{
    // The dot is looked for after the last colon, so that dots in a host name survive:
    // "my.host:1.0" becomes "my.host:1".
    const std::size_t colon = display.rfind(':');
    const std::size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? display : display.substr(0, dot);
}

// A filter without a variable matches every process. Otherwise a process whose environ is
// unreadable or lacks the variable does not match.
bool InSession(int proc, const std::string& pid, const SessionFilter& session)
{
    if (session.variable.empty())
        return true;
    // The "=" makes the whole name count, so DISPLAY does not match an entry for a longer name
    // that begins the same way.
    const std::string prefix = session.variable + "=";
    for (const std::string& entry : SplitNul(ReadWholeFile(proc, pid + "/environ")))
    {
        if (entry.compare(0, prefix.size(), prefix) == 0)
            return WithoutScreen(entry.substr(prefix.size())) == WithoutScreen(session.value);
    }
    return false;
}

// Keeps naming a process apart from recording it, so that the session check can come in between.
enum class DesktopProcess
{
    None,
    GnomeShell,
    Cinnamon,
    Mate,
    Xfdesktop,
    Plasmashell,
    Hyprpaper,
    Swaybg,
    PcmanfmDesktop,
    PcmanfmQtDesktop
};

// Names are compared whole. Linux cuts comm to 15 characters, so a longer program name would have
// to be listed here in its cut form.
DesktopProcess Identify(const std::string& comm, const std::vector<std::string>& args)
{
    if (comm == "gnome-shell" || comm == "gala" || comm == "budgie-wm")
        return DesktopProcess::GnomeShell;
    if (comm == "cinnamon" || comm == "nemo-desktop")
        return DesktopProcess::Cinnamon;
    if (comm == "mate-session" || comm == "caja")
        return DesktopProcess::Mate;
    if (comm == "xfdesktop")
        return DesktopProcess::Xfdesktop;
    if (comm == "plasmashell")
        return DesktopProcess::Plasmashell;
    if (comm == "hyprpaper")
        return DesktopProcess::Hyprpaper;
    if (comm == "swaybg")
        return DesktopProcess::Swaybg;
    // Only the instance started with --desktop draws the desktop; another pcmanfm is a window.
    if (comm == "pcmanfm" && HasArgument(args, "--desktop"))
        return DesktopProcess::PcmanfmDesktop;
    if (comm == "pcmanfm-qt" && HasArgument(args, "--desktop"))
        return DesktopProcess::PcmanfmQtDesktop;
    return DesktopProcess::None;
}

void Record(DesktopProcess kind, const std::vector<std::string>& args, pid_t pid, ProcessScan& scan)
{
    switch (kind)
    {
    case DesktopProcess::None:
        break;
    case DesktopProcess::GnomeShell:
        scan.gnomeShell = true;
        break;
    case DesktopProcess::Cinnamon:
        scan.cinnamon = true;
        break;
    case DesktopProcess::Mate:
        scan.mate = true;
        break;
    case DesktopProcess::Xfdesktop:
        scan.xfdesktop = true;
        break;
    case DesktopProcess::Plasmashell:
        scan.plasmashell = true;
        break;
    case DesktopProcess::Hyprpaper:
        scan.hyprpaper = true;
        break;
    case DesktopProcess::Swaybg:
        // Every swaybg process is collected, while the other kinds set a flag or a profile that a
        // later match overwrites.
        scan.swaybgPids.push_back(pid);
        break;
    case DesktopProcess::PcmanfmDesktop:
        // An instance started without a profile assigns an empty string.
        scan.pcmanfmDesktopProfile = ProfileArgument(args);
        break;
    case DesktopProcess::PcmanfmQtDesktop:
        scan.pcmanfmQtDesktopProfile = ProfileArgument(args);
        break;
    }
}
} // namespace

ProcessScan ScanProcesses(const std::string& procRoot, uid_t uid, const SessionFilter& session)
{
    ProcessScan scan;
    DirPtr dir(opendir(procRoot.c_str()));
    // A directory that cannot be opened gives the same result as one where no desktop runs.
    if (!dir)
        return scan;
    // The descriptor belongs to dir and is closed with it, so it must not be closed here.
    const int proc = dirfd(dir.get());
    while (dirent* entry = readdir(dir.get()))
    {
        if (!IsPid(entry->d_name))
            continue;
        const std::string pid = entry->d_name;
        struct stat st;
        if (fstatat(proc, pid.c_str(), &st, 0) != 0 || st.st_uid != uid)
            continue;
        // A process may end while we read it: empty files then simply match nothing.
        std::string comm = ReadWholeFile(proc, pid + "/comm");
        // The kernel ends comm with a newline, which would defeat the exact comparisons in
        // Identify.
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        // Only pcmanfm's arguments tell whether it draws the desktop.
        const std::vector<std::string> args = comm.rfind("pcmanfm", 0) == 0
                                                  ? SplitNul(ReadWholeFile(proc, pid + "/cmdline"))
                                                  : std::vector<std::string>{};
        const DesktopProcess kind = Identify(comm, args);
        // Only a desktop process is checked for its session; most processes are none.
        if (kind != DesktopProcess::None && InSession(proc, pid, session))
            Record(kind, args, static_cast<pid_t>(std::stol(pid)), scan);
    }
    return scan;
}

// WAYLAND_DISPLAY wins when both are set, as they usually are in a Wayland session that also runs
// an X server. An empty value counts as unset, and with neither set the empty filter lets
// InSession accept every process.
SessionFilter OwnSession()
{
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"})
    {
        const char* value = getenv(variable);
        if (value && *value)
            return {variable, value};
    }
    return {};
}

ProcessScan ScanUserProcesses()
{
    return ScanProcesses("/proc", getuid(), OwnSession());
}
