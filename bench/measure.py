#!/usr/bin/env python3
"""Runs one command with its output dropped and prints "wall_ms cpu_ms peak_kb": the elapsed
time, the processor time (user + system) and the peak resident memory of the command and its
children, to a tenth of a millisecond (finer than /usr/bin/time, which a 15 ms `cat` needs).

usage: measure.py COMMAND [ARGUMENT...]"""

import os
import resource
import subprocess
import sys
import time

start = time.perf_counter()
status = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL)
wall = (time.perf_counter() - start) * 1000
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{wall:.1f} {(usage.ru_utime + usage.ru_stime) * 1000:.1f} {usage.ru_maxrss}")
sys.exit(status)
