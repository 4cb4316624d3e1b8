#!/usr/bin/env python3
"""Times commands round by round (each round runs every command once, in turn), so that a
load spike on a shared machine hits all contenders alike instead of one of them. Prints the
median wall time of each command in milliseconds, one line per command, in the given order;
with --cpu, the median CPU time (user and system) of the command's process instead.
Usage: interleave.py RUNS WARMUP [--cpu] COMMAND...   (each COMMAND one string, split like a
shell)"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def run(argv, cpu):
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"interleave: {shlex.join(argv)} exited with {child.returncode}")
    return usage.ru_utime + usage.ru_stime if cpu else elapsed


def main():
    runs, warmup = int(sys.argv[1]), int(sys.argv[2])
    cpu = sys.argv[3] == "--cpu"
    commands = [shlex.split(c) for c in sys.argv[4 if cpu else 3:]]
    times = [[] for _ in commands]
    for round_number in range(warmup + runs):
        for i, argv in enumerate(commands):
            elapsed = run(argv, cpu)
            if round_number >= warmup:
                times[i].append(elapsed)
    for samples in times:
        print("%.1f" % (statistics.median(samples) * 1000))


if __name__ == "__main__":
    main()
