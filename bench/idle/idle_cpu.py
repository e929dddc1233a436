#!/usr/bin/env python3
"""What an idle screen costs: the game's own frame loop on a screen where nothing moves.

Runs the real binary headless without the automation driver, so the loop paces itself as it
does in a window, but with no vsync to lean on. After a warm-up it reads the process's CPU time
from /proc over a stretch of wall time, then ends the game with SIGTERM (which SDL turns into a
quit) and reads the frame count the loop writes to the log.

Usage: idle_cpu.py [--binary build/release/kavo-puzzle] [--size 450x975] [--scene Board]
                   [--seconds 5]
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "kavo-puzzle"))
    ap.add_argument("--size", default="450x975")
    ap.add_argument("--scene", default="Board")
    ap.add_argument("--seconds", type=float, default=5)
    ap.add_argument("--warmup", type=float, default=2)
    args = ap.parse_args()

    data = tempfile.mkdtemp(prefix="kavo_idle_")
    proc = subprocess.Popen([args.binary, "--headless", "--scene", args.scene, "--size", args.size,
                             "--data-dir", data], stdout=subprocess.DEVNULL)
    time.sleep(args.warmup)
    c0, t0 = cpu_seconds(proc.pid), time.perf_counter()
    time.sleep(args.seconds)
    c1, t1 = cpu_seconds(proc.pid), time.perf_counter()
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=10)

    share = (c1 - c0) / (t1 - t0) * 100
    frames = None
    try:
        with open(os.path.join(data, "kavo-puzzle.log")) as f:
            m = re.findall(r"Ran (\d+) frames in ([\d.]+) s", f.read())
        if m:
            frames = int(m[-1][0]) / float(m[-1][1])
    except OSError:
        pass
    print("%s %s: %.1f %% of one core while idle, %s" %
          (args.scene, args.size, share, "%.1f frames/s" % frames if frames else "frame rate not logged"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
