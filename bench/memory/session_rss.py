#!/usr/bin/env python3
"""Resident memory of a real session: the player's round from the main menu and back, again
and again, with music on.

Drives the headless binary through the automation driver on a fresh data folder, tapping as a
player does: main menu -> Play -> pack menu -> the first pack -> its chart -> level 1 -> the
board, solved by dragging its blocks -> the win -> continue to level 2 -> the board's menu
button -> the chart -> back -> the pack menu -> back -> the main menu. The first Play of a fresh
install goes straight to the first level (its tutorial offer skipped). Full-screen stand-in
adverts are switched off in the knobs file (they would wait for their close buttons); the
banner stays. Reads VmRSS after every round and VmHWM at the end.

Usage: session_rss.py [--binary build/release/kavo-puzzle] [--size 450x975] [--rounds 60]
                      [--peak-limit MB]
Exit status 1 when the peak is over the limit, or RSS after the last round is more than 5 %
above RSS after round 10 (memory that grows with every round).
"""
import argparse
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.dirname(HERE))
from driver import Driver  # noqa: E402

PLAY = "Canvas/SafeArea/Play"
PACK0 = "Canvas/SafeArea/ScrollHorizontal/PanelController/ScrollVertical0/PanelParent0/Pack0"
LEVEL1 = "Canvas/SafeArea/PanelController/PanelParent/Panel0/Level1"
BACK = "Canvas/SafeArea/TopMenu/GoBack"
CONTINUE = "Canvas/WinContainer/WinBody/ButtonContinue"
BOARD_MENU = "Canvas/BottomMenu/ButtonMenu"


class Game(Driver):
    def __init__(self, binary, size):
        data = tempfile.mkdtemp(prefix="kavo_session_")
        with open(os.path.join(ROOT, "assets", "config", "services.json")) as f:
            knobs = json.load(f)
        for fmt in ("interstitial", "rewarded"):
            knobs["mediation"]["formats"][fmt]["fill"] = False
        path = os.path.join(data, "knobs.json")
        with open(path, "w") as f:
            json.dump(knobs, f)
        super().__init__(binary, ["--headless", "--size", size, "--services", path], data=data)

    def active(self, path):
        r = self.send({"cmd": "find", "path": path})
        return r.get("found") and r.get("active")

    def tap(self, path, after=2):
        x, y = self.centre(path)
        self.send({"cmd": "tap", "x": x, "y": y})
        self.step(after)

    def wait_scene(self, scene, frames=900):
        for _ in range(0, frames, 5):
            if self.step(5)["scene"] == scene:
                self.step(60)  # the screen's entry animation
                return
        raise RuntimeError("never reached " + scene)

    def wait_play(self):
        for _ in range(200):
            if self.step(5)["scene"] == "Board" and self.get("BoardManager", "BoardManager.gamePaused") is False \
                    and (self.get("BoardManager", "BoardManager.timer") or 0) > 0:
                return
        raise RuntimeError("the board never opened for play")

    def solve(self):
        grid = self.get("GameManager", "GameManager.stringGrid")
        order = self.get("GameManager", "GameManager.hintOrder")
        for letter in order[:self.get("GameManager", "GameManager.blocksNumber")]:
            k = grid[:54].rfind(letter)
            cell = "BlockParent/Block%s/Cell0" % letter
            x, y = self.centre(cell)
            self.send({"cmd": "drag", "from": [x, y], "to": [x, y - 30], "frames": 3, "release": False})
            hx, hy = self.centre(cell)
            tx, ty = self.centre("Grid/Alv%d_%d" % (k % 9, k // 9))
            fx, fy = x + tx - hx, y - 30 + ty - hy
            self.send({"cmd": "touch", "phase": "move", "x": fx, "y": fy})
            self.step(2)
            self.send({"cmd": "touch", "phase": "up", "x": fx, "y": fy})
            self.step(30)
        for _ in range(120):
            if self.active("Canvas/WinContainer") and self.get(CONTINUE, "scale") == [1.0, 1.0, 1.0]:
                return
            self.step(10)
        raise RuntimeError("the win screen never showed its continue button")

    def round(self, first):
        self.tap(PLAY)
        if first:
            offer = "Canvas/TutoFirstContainer"
            for _ in range(120):
                if self.active(offer):
                    break
                self.step(5)
            self.step(30)
            self.tap(offer + "/TutoFirstBody/Skip")
        else:
            self.wait_scene("LevelMenu")
            self.tap(PACK0)
            self.wait_scene("ChartMenu")
            self.tap(LEVEL1)
        self.wait_play()
        self.solve()
        self.tap(CONTINUE)
        self.wait_play()
        self.tap(BOARD_MENU)
        self.wait_scene("ChartMenu")
        self.tap(BACK)
        self.wait_scene("LevelMenu")
        self.tap(BACK)
        self.wait_scene("MainMenu")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "kavo-puzzle"))
    ap.add_argument("--size", default="450x975")
    ap.add_argument("--rounds", type=int, default=60)
    ap.add_argument("--peak-limit", type=float, default=0)
    args = ap.parse_args()
    game = Game(args.binary, args.size)
    try:
        game.wait_scene("MainMenu")
        rss = []
        for i in range(args.rounds):
            game.round(i == 0)
            rss.append(game.memory_kb()["VmRSS"])
            if i in (0, 9) or i + 1 == args.rounds or (i + 1) % 10 == 0:
                print("round %3d  RSS %6.1f MB" % (i + 1, rss[-1] / 1024), flush=True)
        audio = game.send({"cmd": "state", "name": "audio"}).get("value", {})
        peak = game.memory_kb()["VmHWM"] / 1024
    finally:
        game.close()
    print("%s peak %.1f MB, last round %.1f MB, music mixed %.0f s" %
          (args.size, peak, rss[-1] / 1024, audio.get("mixedSeconds", 0)))
    grows = len(rss) > 10 and rss[-1] > rss[9] * 1.05
    if grows:
        print("RSS grows: %.1f MB after round 10, %.1f MB after the last" % (rss[9] / 1024, rss[-1] / 1024))
    if (args.peak_limit and peak > args.peak_limit) or grows:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
