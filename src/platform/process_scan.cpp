/*
 * Walks the numeric entries of a proc directory, keeps those owned by the wanted user, and gathers
 * what they say about the desktop in one ProcessScan. For each kept entry the name comes from comm
 * and the arguments from cmdline; Classify then adds what it recognises to the shared result. A
 * directory that cannot be opened gives a result with nothing set.
 */
#include "platform/process_scan.h"

#include <cctype>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct DirCloser
{
    void operator()(DIR* d) const { closedir(d); }
};

// Reads to the end of the stream instead of asking for a size, since files under /proc report a
// size of 0. A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each NUL ends a part, so "a\0b\0" gives "a" and "b" with no empty part after them, while an
// empty argument in the middle is kept.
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
    // Starts at 1 because the first entry is the program itself.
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
        // A "--profile" in last place has no value to take, so it counts as none given.
        if ((args[i] == "--profile" || args[i] == "-p") && i + 1 < args.size())
            return args[i + 1];
    }
    return {};
}

bool IsPid(const char* name)
{
    // Without this check an empty name would pass the loop below as all digits.
    if (!*name)
        return false;
    for (const char* p = name; *p; ++p)
    {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

void Classify(const std::string& comm, const std::vector<std::string>& args, pid_t pid,
              ProcessScan& scan)
{
    // Linux cuts comm to 15 characters, so a longer name added here would not match.
    if (comm == "gnome-shell" || comm == "gala" || comm == "budgie-wm")
        scan.gnomeShell = true;
    else if (comm == "cinnamon" || comm == "nemo-desktop")
        scan.cinnamon = true;
    else if (comm == "mate-session" || comm == "caja")
        scan.mate = true;
    else if (comm == "xfdesktop")
        scan.xfdesktop = true;
    else if (comm == "plasmashell")
        scan.plasmashell = true;
    else if (comm == "hyprpaper")
        scan.hyprpaper = true;
    else if (comm == "swaybg")
        scan.swaybgPids.push_back(pid);
    // Only the instance started with --desktop draws the desktop; another pcmanfm is a window.
    else if (comm == "pcmanfm" && HasArgument(args, "--desktop"))
        scan.pcmanfmDesktopProfile = ProfileArgument(args);
    else if (comm == "pcmanfm-qt" && HasArgument(args, "--desktop"))
        scan.pcmanfmQtDesktopProfile = ProfileArgument(args);
}
} // namespace

ProcessScan ScanProcesses(const std::string& procRoot, uid_t uid)
{
    ProcessScan scan;
    std::unique_ptr<DIR, DirCloser> dir(opendir(procRoot.c_str()));
    if (!dir)
        return scan;
    while (dirent* entry = readdir(dir.get()))
    {
        if (!IsPid(entry->d_name))
            continue;
        const std::string base = procRoot + "/" + entry->d_name;
        struct stat st;
        // The owner of the process's directory is the user it runs as. A process that has already
        // ended fails the stat and is skipped.
        if (stat(base.c_str(), &st) != 0 || st.st_uid != uid)
            continue;
        // A process may end while we read it: empty files then simply match nothing.
        std::string comm = ReadWholeFile(base + "/comm");
        // The kernel ends comm with a newline, which would defeat the exact comparisons in
        // Classify.
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        Classify(comm, SplitNul(ReadWholeFile(base + "/cmdline")),
                 static_cast<pid_t>(std::stol(entry->d_name)), scan);
    }
    return scan;
}

ProcessScan ScanUserProcesses()
{
    return ScanProcesses("/proc", getuid());
}
