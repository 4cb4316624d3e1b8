#!/usr/bin/env python3
"""Times how two builds of Zelk start, round by round (each round runs every build once, in
turn), so that a load spike on a shared machine hits both alike: a `zelk -e` that changes
nothing, and a start until the main window is on screen (then SIGTERM). Prints one line per
build and measure: the median in milliseconds.
Usage: start_compare.py RUNS NAME=ZELK... (DISPLAY set to a server without a window manager,
HOME to a fresh folder)"""
import statistics
import subprocess
import sys
import time


def exit_switch(zelk):
    start = time.perf_counter()
    done = subprocess.run([zelk, "-e"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"start_compare: {zelk} -e exited with {done.returncode}")
    return elapsed


def window_shown():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zelk$"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return found.returncode == 0


def window_start(zelk):
    if window_shown():
        sys.exit("start_compare: a Zelk window is already on screen")
    start = time.perf_counter()
    program = subprocess.Popen([zelk], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not window_shown():
        if program.poll() is not None:
            sys.exit(f"start_compare: {zelk} ended with {program.returncode} before its window")
        if time.perf_counter() - start > 30:
            program.kill()
            sys.exit(f"start_compare: {zelk} showed no window in 30 s")
        time.sleep(0.002)
    elapsed = time.perf_counter() - start
    program.terminate()
    program.wait(timeout=10)
    return elapsed


def main():
    runs = int(sys.argv[1])
    builds = [argument.split("=", 1) for argument in sys.argv[2:]]
    measures = [("zelk -e, nothing to change", exit_switch), ("window on screen", window_start)]
    times = {(name, label): [] for name, _ in builds for label, _ in measures}
    warmup = 2
    for round_number in range(warmup + runs):
        for label, measure in measures:
            for name, zelk in builds:
                elapsed = measure(zelk)
                if round_number >= warmup:
                    times[(name, label)].append(elapsed)
    for label, _ in measures:
        for name, _ in builds:
            samples = times[(name, label)]
            print("%-28s %-8s %7.1f ms" % (label, name, statistics.median(samples) * 1000))


if __name__ == "__main__":
    main()
