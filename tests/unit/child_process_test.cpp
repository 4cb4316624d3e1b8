#include "core/platform/system/child_process.h"
#include "support/text_file.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(ChildProcess, ReportsMissingProgramTimeoutAndPassesBytesUnchanged)
{
    ProgramRun missing = RunProgram({"zelk-no-such-helper"}, std::chrono::seconds(5));
    EXPECT_EQ(ProgramRun::Status::NotStarted, missing.status);

    // Ignores SIGTERM: only SIGKILL ends it.
    ProgramRun stuck = RunProgram({"sh", "-c", "trap '' TERM; while :; do sleep 1; done"},
                                  std::chrono::milliseconds(300));
    EXPECT_EQ(ProgramRun::Status::TimedOut, stuck.status);

    const std::string weird = "/p/a  $HOME 'b' \"c\" #1 \xC3\xA4 \xE9;|&.bmp";
    ProgramRun echo = RunProgram({"printf", "%s", weird}, std::chrono::seconds(5));
    EXPECT_EQ(ProgramRun::Status::Exited, echo.status);
    EXPECT_EQ(weird, echo.output);
}

namespace
{
// The standard signals (1 to 31) in a SigBlk or SigIgn line of /proc/PID/status; glibc itself
// ignores two of its own real-time signals in a program it starts.
unsigned long StandardSignals(const std::string& status, const std::string& field)
{
    const std::size_t at = status.find(field + ":\t");
    if (at == std::string::npos)
        return ~0ul;
    return std::stoul(status.substr(at + field.size() + 2, 16), nullptr, 16) & 0x7ffffffful;
}
} // namespace

TEST(ChildProcess, StartsProgramsWithNoSignalHeldOrIgnored)
{
    // As during a change with -e: the quit signals held, and a signal ignored.
    sigset_t quit, before;
    sigemptyset(&quit);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&quit, signal);
    pthread_sigmask(SIG_BLOCK, &quit, &before);
    struct sigaction ignore = {}, previousPipe = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previousPipe);

    // Both ways of starting a program; each reports its own signal state.
    const ProgramRun run =
        RunProgram({"grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"}, std::chrono::seconds(10));
    std::string error;
    const pid_t kept = StartProgram({"sleep", "30"}, error);
    std::string keptStatus;
    for (int i = 0; i < 100 && keptStatus.find("State:\tS") == std::string::npos; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        keptStatus = ReadTextFile("/proc/" + std::to_string(kept) + "/status");
    }
    kill(kept, SIGTERM); // ends it only if SIGTERM reaches it
    int status = 0;
    for (int i = 0; i < 250 && !ReapIfExited(kept, status); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    sigaction(SIGPIPE, &previousPipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    EXPECT_EQ(0ul, StandardSignals(run.output, "SigBlk")) << run.output;
    EXPECT_EQ(0ul, StandardSignals(run.output, "SigIgn")) << run.output;
    EXPECT_EQ(0ul, StandardSignals(keptStatus, "SigBlk")) << keptStatus;
    EXPECT_EQ(0ul, StandardSignals(keptStatus, "SigIgn")) << keptStatus;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "sleep ignored SIGTERM";
}
