#include "core/platform/desktops/process_scan.h"

#include "core/platform/desktops/desktop_table.h"
#include "core/platform/desktops/desktop_windows.h"
#include "core/platform/system/full_io.h"
#include "core/platform/system/posix_owners.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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
        if ((!desktopProcess && !swaybg && !hyprpaper) || !InSession(proc, pid, session))
            continue;
        const pid_t id = static_cast<pid_t>(std::stol(pid));
        if (swaybg)
            scan.swaybgPids.push_back(id);
        else if (hyprpaper)
            scan.hyprpaper = true;
        else if (desktopProcess->evidence == DrawingEvidence::Runs)
            AddOnce(scan.drawing, comm);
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
    return ScanProcesses("/proc", getuid(), OwnSession(), QueryDesktopWindowOwners);
}
