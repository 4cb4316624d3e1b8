#include "core/platform/desktops/process_scan.h"

#include "core/platform/desktops/desktop_table.h"
#include "core/platform/desktops/desktop_windows.h"
#include "core/platform/system/full_io.h"
#include "core/platform/system/posix_owners.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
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
        if ((args[i] == "--profile" || args[i] == "-p") && i + 1 < args.size())
            return args[i + 1];
    }
    return {};
}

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
    const std::size_t colon = display.rfind(':');
    const std::size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? display : display.substr(0, dot);
}

bool InSession(int proc, const std::string& pid, const SessionFilter& session)
{
    if (session.variable.empty())
        return true;
    const std::string prefix = session.variable + "=";
    const std::string runtimePrefix = "XDG_RUNTIME_DIR=";
    bool display = false, runtime = session.runtimeDir.empty();
    for (const std::string& entry : SplitNul(ReadWholeFile(pid + "/environ", proc)))
    {
        if (entry.compare(0, prefix.size(), prefix) == 0)
            display = WithoutScreen(entry.substr(prefix.size())) == WithoutScreen(session.value);
        else if (entry.compare(0, runtimePrefix.size(), runtimePrefix) == 0)
            runtime = runtime || entry.substr(runtimePrefix.size()) == session.runtimeDir;
    }
    return display && runtime;
}

// The inode of the socket listening at `path`, from `procRoot`/net/unix, or "" when none
// listens there. Lines: "Num RefCount Protocol Flags Type St Inode Path".
std::string ListeningSocketInode(int proc, const std::string& path)
{
    constexpr unsigned long kListening = 0x10000; // __SO_ACCEPTCON
    const std::string table = ReadWholeFile("net/unix", proc);
    std::size_t start = 0;
    while (start < table.size())
    {
        std::size_t end = table.find('\n', start);
        if (end == std::string::npos)
            end = table.size();
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        char flags[32] = {}, inode[32] = {};
        int pathStart = 0;
        if (std::sscanf(line.c_str(), "%*s %*s %*s %31s %*s %*s %31s %n", flags, inode,
                        &pathStart) < 2 ||
            pathStart <= 0)
            continue;
        if ((std::strtoul(flags, nullptr, 16) & kListening) != 0 &&
            line.compare(static_cast<std::size_t>(pathStart), std::string::npos, path) == 0)
            return inode;
    }
    return {};
}

// Whether the process has the socket with that inode open.
bool HasSocketOpen(int proc, const std::string& pid, const std::string& inode)
{
    const int fdDir = openat(proc, (pid + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdDir < 0)
        return false;
    DirPtr fds(fdopendir(fdDir));
    if (!fds)
    {
        close(fdDir);
        return false;
    }
    const std::string wanted = "socket:[" + inode + "]";
    char target[64];
    while (dirent* entry = readdir(fds.get()))
    {
        const ssize_t n = readlinkat(dirfd(fds.get()), entry->d_name, target, sizeof target);
        if (n > 0 && static_cast<std::size_t>(n) == wanted.size() &&
            wanted.compare(0, wanted.size(), target, static_cast<std::size_t>(n)) == 0)
            return true;
    }
    return false;
}

// The Wayland socket of the session `session` names, or "" when it names none.
std::string WaylandSocketPath(const SessionFilter& session)
{
    if (session.variable != "WAYLAND_DISPLAY" || session.value.empty())
        return {};
    if (session.value[0] == '/')
        return session.value;
    return session.runtimeDir.empty() ? std::string() : session.runtimeDir + "/" + session.value;
}

// The desktop table's process of that name, if any.
const DesktopProcess* DesktopProcessNamed(const std::string& comm)
{
    for (const DesktopEntry& desktop : KnownDesktops())
    {
        for (const DesktopProcess& process : desktop.processes)
        {
            if (comm == process.name)
                return &process;
        }
    }
    return nullptr;
}

void AddOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// sway draws its own background through a swaybg it starts and manages itself. It hands that
// swaybg its connection (WAYLAND_SOCKET) instead of a display to connect to, and lets it go
// (its parent is not sway), so the connection is what tells it apart.
bool StartedByCompositor(int proc, const std::string& pid)
{
    const std::string variable = "WAYLAND_SOCKET=";
    for (const std::string& entry : SplitNul(ReadWholeFile(pid + "/environ", proc)))
    {
        if (entry.compare(0, variable.size(), variable) == 0)
            return true;
    }
    return false;
}

bool Contains(const std::vector<pid_t>& pids, pid_t pid)
{
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}
} // namespace

bool ProcessScan::Draws(const std::string& process) const
{
    return std::find(drawing.begin(), drawing.end(), process) != drawing.end();
}

ProcessScan ScanProcesses(const std::string& procRoot, uid_t uid, const SessionFilter& session,
                          const DesktopWindowOwners& desktopWindowOwners)
{
    ProcessScan scan;
    DirPtr dir(opendir(procRoot.c_str()));
    if (!dir)
        return scan;
    const int proc = dirfd(dir.get());
    // File managers that draw the desktop only while they show a desktop window.
    std::vector<std::pair<std::string, pid_t>> maybeDrawing;
    // The compositor is known by the session's Wayland socket it listens on; looked up once.
    const std::string waylandSocket = WaylandSocketPath(session);
    std::optional<std::string> socketInode;
    auto isCompositor = [&](const std::string& pid)
    {
        if (waylandSocket.empty())
            return false;
        if (!socketInode)
            socketInode = ListeningSocketInode(proc, waylandSocket);
        return !socketInode->empty() && HasSocketOpen(proc, pid, *socketInode);
    };
    while (dirent* entry = readdir(dir.get()))
    {
        if (!IsPid(entry->d_name))
            continue;
        const std::string pid = entry->d_name;
        struct stat st;
        if (fstatat(proc, pid.c_str(), &st, 0) != 0 || st.st_uid != uid)
            continue;
        // A process may end while we read it: empty files then simply match nothing.
        std::string comm = ReadWholeFile(pid + "/comm", proc);
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        const DesktopProcess* desktopProcess = DesktopProcessNamed(comm);
        const bool swaybg = comm == "swaybg";
        const bool hyprpaper = comm == "hyprpaper";
        // Only a process that matters is checked for its session; most processes are none.
        if (!desktopProcess && !swaybg && !hyprpaper)
            continue;
        const DrawingEvidence evidence =
            desktopProcess ? desktopProcess->evidence : DrawingEvidence::Runs;
        if (evidence == DrawingEvidence::Compositor)
        {
            if (!isCompositor(pid))
                continue;
        }
        else if (!InSession(proc, pid, session) &&
                 !(desktopProcess && evidence == DrawingEvidence::Runs && isCompositor(pid)))
            continue;
        const pid_t id = static_cast<pid_t>(std::stol(pid));
        if (swaybg)
        {
            if (StartedByCompositor(proc, pid))
                scan.compositorSwaybg = true;
            else
                scan.swaybgPids.push_back(id);
        }
        else if (hyprpaper)
            scan.hyprpaper = true;
        else if (evidence == DrawingEvidence::Runs || evidence == DrawingEvidence::Compositor)
        {
            AddOnce(scan.drawing, comm);
            if (comm == "sway" && evidence == DrawingEvidence::Compositor)
                scan.swayPid = id;
        }
        else if (desktopProcess->evidence == DrawingEvidence::DesktopWindow)
            maybeDrawing.emplace_back(comm, id);
        else
        {
            // Only the instance started with --desktop draws the desktop; another is a window.
            const std::vector<std::string> args = SplitNul(ReadWholeFile(pid + "/cmdline", proc));
            if (!HasArgument(args, "--desktop"))
                continue;
            AddOnce(scan.drawing, comm);
            const DesktopInstance instance{id, ProfileArgument(args)};
            if (comm == "pcmanfm")
                scan.pcmanfmDesktop = instance;
            else if (comm == "pcmanfm-qt")
                scan.pcmanfmQtDesktop = instance;
        }
    }
    if (!maybeDrawing.empty() && desktopWindowOwners)
    {
        const std::vector<pid_t> owners = desktopWindowOwners();
        for (const auto& [comm, id] : maybeDrawing)
        {
            if (Contains(owners, id))
                AddOnce(scan.drawing, comm);
        }
    }
    return scan;
}

SessionFilter OwnSession()
{
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
    {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        // An absolute socket path names the display on its own.
        return {"WAYLAND_DISPLAY", wayland, *wayland == '/' || !runtime ? "" : runtime};
    }
    const char* display = getenv("DISPLAY");
    if (display && *display)
        return {"DISPLAY", display, ""};
    return {};
}

ProcessScan ScanUserProcesses()
{
    // Without a display of our own every desktop the user runs is on another display, and says
    // nothing about which one a change is meant for.
    const SessionFilter session = OwnSession();
    if (session.variable.empty())
        return {};
    return ScanProcesses("/proc", getuid(), session, QueryDesktopWindowOwners);
}
