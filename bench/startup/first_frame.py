#!/usr/bin/env python3
"""Process start to first drawn frame of the real game, headless, as the median of runs.

Each run starts the binary with the automation driver and a first command already waiting on
its input: one step, which builds the scene and draws its first frame. The time is taken from
just before the process is started to the arrival of that step's reply. By default every run
starts as a fresh install does: the start-up scene (the splash) on a fresh data folder, whose
raster cache is empty; --same-data reuses one folder for all runs (what is kept between runs
then helps, as on later starts). Each run then steps on to the main menu and reports the game
time at which it took touches (the stand-in services' delays set it) and the wall time that
took, frames stepped as fast as they run.

Usage: first_frame.py [--binary build/release/kavo-puzzle] [--runs 10] [--scene Init]
                      [--sizes 450x975,1080x2340] [--same-data]
Prints one line per size: the median, then every run in milliseconds.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def first_frame_ms(binary, size, scene, data):
    step = json.dumps({"cmd": "step", "frames": 1}) + "\n"
    t0 = time.perf_counter()
    proc = subprocess.Popen([binary, "--headless", "--automation", "--size", size, "--scene", scene,
                             "--data-dir", data],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    proc.stdin.write(step)
    proc.stdin.flush()
    while True:
        line = proc.stdout.readline()
        if not line:
            raise RuntimeError("the game ended before its first frame")
        try:
            reply = json.loads(line)
        except ValueError:
            continue  # something the game printed
        if "frame" in reply:
            break
    elapsed = (time.perf_counter() - t0) * 1000
    menu = None
    if scene == "Init":
        for _ in range(600):
            proc.stdin.write(step)
            proc.stdin.flush()
            reply = json.loads(proc.stdout.readline())
            if reply.get("scene") == "MainMenu":
                menu = (reply["time"], (time.perf_counter() - t0) * 1000)
                break
    proc.stdin.close()
    proc.wait(timeout=30)
    return elapsed, menu


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "kavo-puzzle"))
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--scene", default="Init")
    ap.add_argument("--sizes", default="450x975,1080x2340")
    ap.add_argument("--same-data", action="store_true")
    args = ap.parse_args()

    for size in args.sizes.split(","):
        shared = tempfile.mkdtemp(prefix="kavo_start_") if args.same_data else None
        times, menus = [], []
        for _ in range(args.runs):
            data = shared or tempfile.mkdtemp(prefix="kavo_start_")
            elapsed, menu = first_frame_ms(args.binary, size, args.scene, data)
            times.append(elapsed)
            if menu:
                menus.append(menu)
            if not shared:
                shutil.rmtree(data, ignore_errors=True)
        if shared:
            shutil.rmtree(shared, ignore_errors=True)
        print("%s %-9s median %6.1f ms   runs %s" % (args.scene, size, statistics.median(times),
                                                     " ".join("%.0f" % t for t in times)), flush=True)
        if menus:
            print("  main menu at %.2f s of game time, %.0f ms of wall time (medians)" %
                  (statistics.median(m[0] for m in menus), statistics.median(m[1] for m in menus)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
