#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

/// How a helper program run by RunProgram ended.
struct ProgramRun
{
    enum class Status
    {
        NotStarted, // could not be executed at all (missing program, ...); see `output`
        Exited,     // ended by itself; see `exitCode`
        Signalled,  // ended by a signal it did not get from us
        TimedOut    // still running at the deadline, so it was killed with SIGKILL
    };
    Status status = Status::NotStarted;
    int exitCode = -1;
    std::string output; // standard output and error together, at most 64 KiB
};

/// Every program is started with no signal blocked and every signal at its default action.

/// Runs `argv` (argv[0] is looked up in PATH) without a shell, with standard input from
/// /dev/null, and waits at most `timeout`; a program still running then is killed with SIGKILL.
ProgramRun RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

/// Starts `argv` as a long-running program in its own session (it outlives this process and its
/// terminal), with standard streams on /dev/null. Returns its pid, or -1 with `error` set.
/// The caller may collect it with ReapIfExited; a program that ended unseen is collected at the
/// next start.
pid_t StartProgram(const std::vector<std::string>& argv, std::string& error);

/// Collects `pid` if it has ended. Returns true and its wait status in `status` if so.
bool ReapIfExited(pid_t pid, int& status);

/// Text for a run that did not end with exit status 0, e.g. "timed out after 5000 ms".
std::string DescribeFailedRun(const ProgramRun& run, std::chrono::milliseconds timeout);
