#!/usr/bin/env python3
"""Times commands round by round (each round runs every command once, in turn), so that a
load spike on a shared machine hits all contenders alike instead of one of them. Prints the
median wall time of each command in milliseconds, one line per command, in the given order.
Usage: interleave.py RUNS WARMUP COMMAND...   (each COMMAND one string, split like a shell)"""
import shlex
import statistics
import subprocess
import sys
import time


def run(argv):
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"interleave: {shlex.join(argv)} exited with {done.returncode}")
    return elapsed


def main():
    runs, warmup = int(sys.argv[1]), int(sys.argv[2])
    commands = [shlex.split(c) for c in sys.argv[3:]]
    times = [[] for _ in commands]
    for round_number in range(warmup + runs):
        for i, argv in enumerate(commands):
            elapsed = run(argv)
            if round_number >= warmup:
                times[i].append(elapsed)
    for samples in times:
        print("%.1f" % (statistics.median(samples) * 1000))


if __name__ == "__main__":
    main()
