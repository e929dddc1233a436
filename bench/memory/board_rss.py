#!/usr/bin/env python3
"""Resident memory of the real game while the board is played with music on.

Drives the headless binary through the automation driver: the board scene, a fresh data folder
(so music and sound are on), fixed steps of game time, and every half minute a block picked up
and put down somewhere on the board, so effects play over the music. Reads VmRSS and VmHWM from
/proc after each stretch and prints them against the game clock, with the music player's state.

Headless, the audio device runs on the game clock: every step mixes its share of samples, so the
music tracks really are made and played through, track changes included, however fast the
frames go. The audio line of the automation state shows that they were.

Usage: board_rss.py [--binary build/release/kavo-puzzle] [--size 450x975] [--minutes 10]
                    [--fixed-dt 0.05] [--peak-limit MB]
Exit status 1 when the peak is over the limit, or RSS at the end is more than 5 % above RSS at
one minute.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.dirname(HERE))
from driver import Driver  # noqa: E402


class Game(Driver):
    def __init__(self, binary, size, dt):
        super().__init__(binary, ["--headless", "--scene", "Board", "--size", size, "--fixed-dt", repr(dt)],
                         prefix="kavo_rss_")


def move_a_block(game, turn):
    """Picks block A up and drops it on a board cell (odd turns) or back off the board."""
    start = game.centre_or_none("BlockParent/BlockA/Cell0")
    if start is None:
        return
    target = game.centre_or_none("Grid/Alv4_2") if turn % 2 else (start[0], start[1] + 400)
    if target is None:
        return
    game.send({"cmd": "drag", "from": list(start), "to": list(target), "frames": 6})
    game.step(10)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "kavo-puzzle"))
    ap.add_argument("--size", default="450x975")
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--fixed-dt", type=float, default=0.05)
    ap.add_argument("--peak-limit", type=float, help="MB; default 60 at 450x975, 90 otherwise")
    args = ap.parse_args()
    limit = args.peak_limit or (60 if args.size == "450x975" else 90)

    game = Game(args.binary, args.size, args.fixed_dt)
    game.step(1)
    for _ in range(40):  # the entry animation pauses play for under a second
        if game.get("BoardManager", "BoardManager.gamePaused") is False:
            break
        game.step(5)

    print("size %s, fixed step %g s, %g minutes of game time" % (args.size, args.fixed_dt, args.minutes))
    print("%8s %9s %9s  %-8s %s" % ("game_s", "rss_MB", "peak_MB", "track", "audio"))
    rows = []
    turn = 0
    while True:
        t = game.step(0).get("time", 0)
        kb = game.memory_kb()
        rss, hwm = kb["VmRSS"], kb["VmHWM"]
        track = game.get("MusicManager", "AudioSource.lastPlayed") or "-"
        audio = game.state("audio")
        rows.append((t, rss, hwm))
        shown = ("mixed %.0f s, music read %.0f s, voices %d" %
                 (audio["mixedSeconds"], audio["streamedSeconds"], audio["voices"])) if audio else "n/a"
        print("%8.0f %9.1f %9.1f  %-8s %s" % (t, rss / 1024, hwm / 1024, track, shown), flush=True)
        if t >= args.minutes * 60 - 1e-6:
            break
        turn += 1
        move_a_block(game, turn)
        # on to the next half minute of game time
        mark = min(args.minutes * 60, (int(t // 30) + 1) * 30.0)
        t = game.step(0).get("time", 0)
        if mark > t:
            game.step(max(1, int(round((mark - t) / args.fixed_dt))))
    game.close()

    peak = max(r[2] for r in rows) / 1024
    at_one = min(rows, key=lambda r: abs(r[0] - 60))
    last = rows[-1]
    drift = (last[1] - at_one[1]) / at_one[1] * 100
    print("peak RSS %.1f MB (limit %g); RSS %.1f MB at %.0f s, %.1f MB at %.0f s: %+.1f %%" %
          (peak, limit, at_one[1] / 1024, at_one[0], last[1] / 1024, last[0], drift))
    ok = peak <= limit and drift <= 5
    print("PASS" if ok else "FAIL")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
