"""Prints "RSS_KIB PSS_KIB PRIVATE_KIB CPU_NS VOLUNTARY_SWITCHES" of a process, all its threads.

Usage: sample_process.py PID. Two samples a known time apart give the process's idle cost.
"""
import os
import sys

pid = sys.argv[1]
mem = {}
for line in open(f"/proc/{pid}/smaps_rollup"):
    parts = line.split()
    if len(parts) >= 2 and parts[0].endswith(":"):
        mem[parts[0][:-1]] = int(parts[1])
# Every thread's time on a CPU, in nanoseconds (the clock-tick counts of /proc/PID/stat are
# too coarse for a few milliseconds a minute), and its sleeps that ended: the process's CPU
# time and wake-ups.
cpu_ns = 0
switches = 0
for task in os.listdir(f"/proc/{pid}/task"):
    cpu_ns += int(open(f"/proc/{pid}/task/{task}/schedstat").read().split()[0])
    for line in open(f"/proc/{pid}/task/{task}/status"):
        if line.startswith("voluntary_ctxt_switches:"):
            switches += int(line.split()[1])
print(mem["Rss"], mem["Pss"], mem["Private_Clean"] + mem["Private_Dirty"], cpu_ns, switches)
