#include "core/platform/system/child_process.h"

#include "core/platform/system/posix_owners.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace
{
constexpr std::size_t kMaxOutput = 64 * 1024;
constexpr int kPollMillis = 20;

class SpawnActions
{
  public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    posix_spawn_file_actions_t* Get() { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions;
};

class SpawnAttributes
{
  public:
    SpawnAttributes() { posix_spawnattr_init(&m_attr); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attr); }
    posix_spawnattr_t* Get() { return &m_attr; }

  private:
    posix_spawnattr_t m_attr;
};

std::vector<char*> MakeArgv(const std::vector<std::string>& argv)
{
    std::vector<char*> out;
    for (const std::string& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Reads what is available without blocking; returns false at end of file.
bool DrainPipe(int fd, std::string& output)
{
    char buf[4096];
    for (;;)
    {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
        {
            std::size_t room = kMaxOutput - std::min(kMaxOutput, output.size());
            output.append(buf, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void WaitBlocking(pid_t pid, int& status)
{
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
}

// A program starts with no signal blocked and every signal at its default action, whatever
// this process holds or ignores: the exit switch holds the quit signals, and a helper that
// inherited that would ignore the SIGTERM meant to end it.
void StartClean(SpawnAttributes& attr, short flags)
{
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(attr.Get(), &none);
    posix_spawnattr_setsigdefault(attr.Get(), &all);
    posix_spawnattr_setflags(attr.Get(), flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// Programs started by StartProgram that have not been collected yet.
std::vector<pid_t>& StartedPrograms()
{
    static std::vector<pid_t> started;
    return started;
}

void CollectEndedPrograms()
{
    std::vector<pid_t>& started = StartedPrograms();
    for (auto it = started.begin(); it != started.end();)
    {
        int status = 0;
        pid_t done;
        do
        {
            done = waitpid(*it, &status, WNOHANG);
        } while (done < 0 && errno == EINTR);
        // ECHILD: collected already (ReapIfExited).
        it = (done == *it || done < 0) ? started.erase(it) : it + 1;
    }
}
} // namespace

namespace
{
// Starts `argv` with standard input from /dev/null and standard output and error on a pipe.
// Returns its pid and the pipe's read end, non-blocking, or -1 with why in `error`.
pid_t StartPiped(const std::vector<std::string>& argv, UniqueFd& output, std::string& error)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
    {
        error = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.Get(), writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), writeEnd.Get(), STDERR_FILENO);

    SpawnAttributes attr;
    StartClean(attr, 0);

    std::vector<char*> args = MakeArgv(argv);
    pid_t pid = -1;
    // glibc reports a failed exec (e.g. ENOENT for a missing program) as the return value.
    const int rc = posix_spawnp(&pid, args[0], actions.Get(), attr.Get(), args.data(), environ);
    writeEnd.Reset();
    if (rc != 0)
    {
        error = argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    fcntl(readEnd.Get(), F_SETFL, fcntl(readEnd.Get(), F_GETFL) | O_NONBLOCK);
    output = std::move(readEnd);
    return pid;
}

// Waits for `pid` to end, reading its output into `output` meanwhile, and kills it at
// `deadline`. Returns false when it had to be killed; `status` is its wait status.
bool WaitReading(pid_t pid, int outputFd, std::chrono::steady_clock::time_point deadline,
                 int& status, std::string& output)
{
    bool pipeOpen = true;
    for (;;)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            kill(pid, SIGKILL);
            WaitBlocking(pid, status);
            DrainPipe(outputFd, output);
            return false;
        }
        if (pipeOpen)
        {
            pollfd p{outputFd, POLLIN, 0};
            poll(&p, 1, kPollMillis);
            pipeOpen = DrainPipe(outputFd, output);
        }
        else
        {
            poll(nullptr, 0, kPollMillis);
        }
    }
    // A grandchild may still hold the pipe open: take only what is there now.
    if (pipeOpen)
        DrainPipe(outputFd, output);
    return true;
}

// How a program that ended by itself ended, from its wait status.
void CollectEnd(int status, ProgramRun& run)
{
    if (WIFEXITED(status))
    {
        run.status = ProgramRun::Status::Exited;
        run.exitCode = WEXITSTATUS(status);
    }
    else
    {
        run.status = ProgramRun::Status::Signalled;
        run.exitCode = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
}
} // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    ProgramRun run;
    if (argv.empty())
    {
        run.output = "no program given";
        return run;
    }
    UniqueFd output;
    const pid_t pid = StartPiped(argv, output, run.output);
    if (pid < 0)
        return run;
    int status = 0;
    if (!WaitReading(pid, output.Get(), std::chrono::steady_clock::now() + timeout, status,
                     run.output))
    {
        run.status = ProgramRun::Status::TimedOut;
        return run;
    }
    CollectEnd(status, run);
    return run;
}

pid_t StartProgram(const std::vector<std::string>& argv, std::string& error)
{
    if (argv.empty())
    {
        error = "no program given";
        return -1;
    }
    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(actions.Get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    SpawnAttributes attr;
    // Its own session: the program keeps running when our terminal or process group goes away.
    StartClean(attr, POSIX_SPAWN_SETSID);

    CollectEndedPrograms();
    std::vector<char*> args = MakeArgv(argv);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], actions.Get(), attr.Get(), args.data(), environ);
    if (rc != 0)
    {
        error = argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    StartedPrograms().push_back(pid);
    return pid;
}

bool ReapIfExited(pid_t pid, int& status)
{
    pid_t done;
    do
    {
        done = waitpid(pid, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    return done == pid;
}

std::string DescribeFailedRun(const ProgramRun& run, std::chrono::milliseconds timeout)
{
    std::string text;
    switch (run.status)
    {
    case ProgramRun::Status::NotStarted:
        return "could not start " + run.output;
    case ProgramRun::Status::TimedOut:
        text = "timed out after " + std::to_string(timeout.count()) + " ms";
        break;
    case ProgramRun::Status::Signalled:
        text = "ended by signal " + std::to_string(run.exitCode);
        break;
    case ProgramRun::Status::Exited:
        text = "exit status " + std::to_string(run.exitCode);
        break;
    }
    std::string firstLine = run.output.substr(0, run.output.find('\n'));
    if (!firstLine.empty())
        text += ": " + firstLine;
    return text;
}
