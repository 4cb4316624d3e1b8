/*
 * Gives desktop tests their own surroundings: temporary directories, a small test picture, a
 * private D-Bus session and a virtual X server. EnsurePrivateSessionBus keeps the running daemon
 * in the static Bus(), and BusEnvironment stops it after the tests. Bus and X server are announced
 * through environment variables of the whole process, which are not restored, so set them up
 * before the code under test opens a connection.
 */
#include "desktop_test_support.h"

#include "core/platform/child_process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

ScratchDir::ScratchDir()
{
    char templ[] = "/tmp/zelk-desk-XXXXXX";
    // mkdtemp fills in the X characters in place, hence the writable array. On failure m_path
    // stays empty and the destructor removes nothing.
    if (mkdtemp(templ))
        m_path = templ;
}

ScratchDir::~ScratchDir()
{
    if (!m_path.empty())
        (void)RunProgram({"rm", "-rf", "--", m_path}, std::chrono::seconds(30));
}

void WriteSolidBmp(const std::string& path, std::uint32_t rgb)
{
    const int w = 64, h = 48;
    const int rowSize = w * 3; // a multiple of 4 for this width
    const std::uint32_t dataSize = rowSize * h;
    // 192 * 48 = 9216 bytes of pixels follow a 14-byte file header and a 40-byte info header, 9270
    // bytes in all.
    std::vector<unsigned char> f(54 + dataSize, 0);
    auto put32 = [&f](int at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            f[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, static_cast<std::uint32_t>(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    f[26] = 1;  // planes
    f[28] = 24; // bits per pixel
    put32(34, dataSize);
    for (std::uint32_t i = 54; i < f.size(); i += 3)
    {
        // BMP stores blue first: 0xff8000 is written as 00 80 ff.
        f[i] = rgb & 0xff;
        f[i + 1] = (rgb >> 8) & 0xff;
        f[i + 2] = (rgb >> 16) & 0xff;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace
{
struct PrivateBus
{
    std::unique_ptr<ScratchDir> dir;
    pid_t pid = -1;
};

PrivateBus& Bus()
{
    static PrivateBus bus;
    return bus;
}

class BusEnvironment : public ::testing::Environment
{
  public:
    void TearDown() override
    {
        PrivateBus& bus = Bus();
        if (bus.pid <= 0)
            return;
        // GLib's shared session connection ends the process when its bus goes away; the tests
        // are over, so that must not turn into a failure.
        if (GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
        {
            g_dbus_connection_set_exit_on_close(c, FALSE);
            g_object_unref(c);
        }
        // The daemon detached itself through --fork and is no child of this process, so there is
        // nothing to wait for.
        kill(bus.pid, SIGTERM);
        bus.pid = -1;
    }
};

::testing::Environment* const kBusEnvironment =
    ::testing::AddGlobalTestEnvironment(new BusEnvironment);
} // namespace

bool EnsurePrivateSessionBus()
{
    PrivateBus& bus = Bus();
    if (bus.pid > 0)
        return true;
    bus.dir = std::make_unique<ScratchDir>();
    const std::string home = bus.dir->Path();
    for (const char* sub : {"/config", "/runtime", "/cache"})
        mkdir((home + sub).c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    unsetenv("GSETTINGS_BACKEND");

    // With --fork the started program exits once the daemon runs, so RunProgram can return. The
    // address and the daemon's pid are printed as two lines, in that order.
    ProgramRun run =
        RunProgram({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"},
                   std::chrono::seconds(20));
    if (run.status != ProgramRun::Status::Exited || run.exitCode != 0)
        return false;
    std::istringstream lines(run.output);
    std::string address, pid;
    std::getline(lines, address);
    std::getline(lines, pid);
    if (address.empty() || pid.empty())
        return false;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    bus.pid = static_cast<pid_t>(std::stol(pid));
    return true;
}

// Empty until EnsurePrivateSessionBus has created the directory.
std::string PrivateHome()
{
    return Bus().dir ? Bus().dir->Path() : "";
}

PrivateXServer::PrivateXServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string fd = std::to_string(fds[1]);
        // -displayfd makes Xvfb choose a free display and write its number to the pipe when it is
        // ready, so reading the number also waits for the start.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Without this the parent would hold a write end itself and never see end of file if Xvfb
    // fails to start.
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return;
    }
    m_pid = pid;
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    // Each byte may take up to 20 seconds; a timeout, end of file or newline ends the loop.
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        // Keeps the destructor from signalling a process that has already been reaped.
        m_pid = -1;
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
}

PrivateXServer::~PrivateXServer()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}
