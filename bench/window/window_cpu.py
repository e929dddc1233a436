#!/usr/bin/env python3
"""What the game costs in a real window: CPU share of one core under Xvfb (software GL).

Starts a private Xvfb display and the real binary in a window on it, with the automation
driver; the driver's steps are paced at 60 a second of wall time, as the game's own loop paces
itself, and the CPU time the game used is read from /proc over each stretch:

  glow   the board while the hint button glows (play run quickly up to the glow first)
  drag   a block carried across the whole board, row by row
  hint   a revealed hint blinking on the board
  win    the first 3 s after the last block lands

Usage: window_cpu.py [--binary build/release/kavo-puzzle] [--size 450x975] [--seconds 5]
                     [--only glow,drag,hint,win]
Prints one line per stretch: the share of a core, and the frames stepped.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.dirname(HERE))
from driver import Driver  # noqa: E402
FRAME = 1 / 60


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start_display():
    for n in range(140, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists("/tmp/.X11-unix/X%d" % n):
                    return proc, ":%d" % n
                time.sleep(0.05)
            proc.kill()
    raise RuntimeError("no display could be started")


class Game(Driver):
    def __init__(self, binary, size, display):
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        super().__init__(binary, ["--scene", "Board", "--size", size], prefix="kavo_window_", env=env)

    def touch(self, phase, x, y):
        self.send({"cmd": "touch", "phase": phase, "x": x, "y": y})

    def open_for_play(self):
        self.step(1)
        for _ in range(60):
            if not self.get("BoardManager", "BoardManager.gamePaused"):
                break
            self.step(5)
        self.step(20)

    # Paced frames, each after the last by one frame of wall time; the game's CPU share.
    def paced(self, frames, before_each=None):
        pid = self.proc.pid
        c0, t0 = cpu_seconds(pid), time.perf_counter()
        due = t0
        for i in range(frames):
            if before_each:
                before_each(i)
            self.step(1)
            due += FRAME
            wait = due - time.perf_counter()
            if wait > 0:
                time.sleep(wait)
        return (cpu_seconds(pid) - c0) / (time.perf_counter() - t0)

    def anchor(self, letter):
        grid = self.get("GameManager", "GameManager.stringGrid")
        k = grid[:54].rfind(letter)
        return "Grid/Alv%d_%d" % (k % 9, k // 9)

    # Picks the block up by its first cell and holds it with that cell over the board cell.
    def hold_over(self, letter, target):
        cell = "BlockParent/Block%s/Cell0" % letter
        x, y = self.centre(cell)
        self.send({"cmd": "drag", "from": [x, y], "to": [x, y - 30], "frames": 3, "release": False})
        hx, hy = self.centre(cell)
        tx, ty = self.centre(target)
        fx, fy = x + tx - hx, y - 30 + ty - hy
        self.touch("move", fx, fy)
        self.step(2)
        return fx, fy


def glow(game, seconds):
    for _ in range(40):
        if game.get("BoardManager", "BoardManager.glowing"):
            break
        game.step(60)
    return game.paced(int(seconds * 60))


def drag(game, seconds):
    x, y = game.centre("BlockParent/BlockA/Cell0")
    game.touch("down", x, y)
    game.step(3)
    ax, ay = game.centre("Grid/Alv0_0")
    bx, by = game.centre("Grid/Alv8_5")
    frames = int(seconds * 60)
    per_row = max(2, frames // 6)

    def move(i):
        row, k = divmod(i, per_row)
        t = k / (per_row - 1)
        fy = ay + (by - ay) * min(row, 5) / 5
        fx = ax + (bx - ax) * (t if row % 2 == 0 else 1 - t)
        game.touch("move", fx, fy)

    share = game.paced(per_row * 6, move)
    if game.centre("BlockParent/BlockA/Cell0") == (x, y):
        raise RuntimeError("the block never moved")
    game.touch("up", x, y)
    game.step(1)
    return share


def hint(game, seconds):
    game.send({"cmd": "tap", "path": "Canvas/BottomMenu/ButtonHint"})
    game.step(120)  # the revealed cells fly in
    if game.get("GameManager", "GameManager.hintCount") != 1:
        raise RuntimeError("no hint was revealed")
    return game.paced(int(seconds * 60))


def win(game, seconds):
    hints = game.get("GameManager", "GameManager.hintOrder")
    blocks = hints[:game.get("GameManager", "GameManager.blocksNumber")]
    for letter in blocks[:-1]:
        fx, fy = game.hold_over(letter, game.anchor(letter))
        game.touch("up", fx, fy)
        game.step(30)
    fx, fy = game.hold_over(blocks[-1], game.anchor(blocks[-1]))
    game.touch("up", fx, fy)
    share = game.paced(int(seconds * 60))
    if not game.get("BoardManager", "BoardManager.won"):
        raise RuntimeError("the level was not won")
    return share


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "kavo-puzzle"))
    ap.add_argument("--size", default="450x975")
    ap.add_argument("--seconds", type=float, default=5)
    ap.add_argument("--only", default="glow,drag,hint,win")
    args = ap.parse_args()
    if not shutil.which("Xvfb"):
        print("Xvfb is needed (Debian package xvfb)", file=sys.stderr)
        return 2
    xvfb, display = start_display()
    try:
        for name in args.only.split(","):
            game = Game(args.binary, args.size, display)
            try:
                game.open_for_play()
                seconds = 3 if name == "win" else args.seconds
                share = {"glow": glow, "drag": drag, "hint": hint, "win": win}[name](game, seconds)
                print("%-5s %s  %5.1f %% of a core over %.0f s" % (name, args.size, share * 100, seconds), flush=True)
            finally:
                game.close()
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
