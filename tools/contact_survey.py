#!/usr/bin/env python3
"""Plays random player shots at every level and counts the contacts that went wrong.

  tools/contact_survey.py [--sim build/zorblux-sim] [--shots 2000] [--jobs 6] [--levels 1-72]
                          [--full-power N] [--level-dir DIR]

Each level gets the same shots on every run (a random source seeded by the level's number): a release
pixel anywhere on the 450x800 canvas and a wait of 0 to 120 frames. A shot counts as a double touch
when two bounces are charged in one physics step at one place (two reflections of one touch, which
cancel and carry the ball on into the solid), and as overdrawn when it loses with its bounce budget
two or more below zero. A shot is full-power when its launch is as fast as the fastest of the level's
shots (a drag at or past the longest the game takes); the wins among them and among all shots say how
readily a player's release wins. --full-power N plays N more seeded shots a level, each a full drag
in a random direction (one the canvas has room for) after a random wait, and counts their wins: the
share of directions and moments at full power that win, finer than the random pixels give. Prints one
line per level and the totals; --json prints them as JSON. --level-dir plays DIR/levelN.json instead of
the game's own levels (an older copy of them, say, to compare).
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UNITS_PER_PIXEL = 10.2 / 800  # the game camera's 5.1 half-height over the default window's 800 pixels
FULL_SPEED = 15.0  # the launch speed cap: the squared drag in world units
FULL_DRAG = math.sqrt(FULL_SPEED) / UNITS_PER_PIXEL + 1.0  # pixels, with a pixel to spare


def target(level, level_dir):
    if level_dir:
        return {"file": os.path.join(level_dir, "level%d.json" % level), "number": level}
    return {"level": level}


def shots(level, count, level_dir=None):
    rng = random.Random(level)
    out = []
    for _ in range(count):
        px, py = rng.randint(0, 450), rng.randint(0, 800)
        out.append({**target(level, level_dir), "release": [(px - 225) * UNITS_PER_PIXEL, (400 - py) * UNITS_PER_PIXEL],
                    "wait-frames": rng.randint(0, 120), "max-seconds": 30})
    return out


def play(sim, shot_list):
    lines = "\n".join(json.dumps(s) for s in shot_list)
    run = subprocess.run([sim, "play", "--shots", "-"], input=lines, capture_output=True, text=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


def ball_pixel(sim, level, level_dir=None):
    report = play(sim, [{**target(level, level_dir), "release": [0.0, 0.0], "max-seconds": 0.1}])[0]
    x, y = report["launch"]["position"] if report.get("launch") else (0.0, 0.0)
    return 225 + x / UNITS_PER_PIXEL, 400 - y / UNITS_PER_PIXEL


def full_power_shots(level, count, ball, level_dir=None):
    # Drags of the full length in random directions; a direction with no room for one on the canvas is
    # drawn again.
    rng = random.Random(1000 + level)
    out = []
    while len(out) < count:
        angle = rng.uniform(0.0, 2.0 * math.pi)
        dx, dy = math.cos(angle), math.sin(angle)
        px, py = ball[0] + FULL_DRAG * dx, ball[1] + FULL_DRAG * dy
        wait = rng.randint(0, 120)
        if not (0.0 <= px <= 450.0 and 0.0 <= py <= 800.0):
            continue
        out.append({**target(level, level_dir), "release": [(px - 225) * UNITS_PER_PIXEL, (400 - py) * UNITS_PER_PIXEL],
                    "wait-frames": wait, "max-seconds": 30})
    return out


def survey(sim, level, count, full_power=0, level_dir=None):
    reports = play(sim, shots(level, count, level_dir))
    double = overdrawn = wins = 0
    fastest = max(((r.get("launch") or {}).get("speed", 0.0) for r in reports), default=0.0)
    full = full_wins = 0
    for report in reports:
        seen = set()
        twice = False
        for e in report.get("events", []):
            if e["type"] != "bounce":
                continue
            key = (e["step"], e["x"], e["y"])
            twice = twice or key in seen
            seen.add(key)
        double += twice
        overdrawn += report.get("outcome") == "lose" and report.get("bounceRemain", 0) <= -2
        wins += report.get("outcome") == "win"
        if fastest > 0.0 and (report.get("launch") or {}).get("speed", 0.0) >= fastest * 0.999:
            full += 1
            full_wins += report.get("outcome") == "win"
    out = {"level": level, "shots": count, "double": double, "overdrawn": overdrawn, "wins": wins, "full": full,
           "fullWins": full_wins}
    if full_power > 0:
        swept = play(sim, full_power_shots(level, full_power, ball_pixel(sim, level, level_dir), level_dir))
        out["fullPower"] = len(swept)
        out["fullPowerWins"] = sum(r.get("outcome") == "win" for r in swept)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "zorblux-sim"))
    parser.add_argument("--shots", type=int, default=2000)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--levels", default="1-72", help="a range, e.g. 25-36")
    parser.add_argument("--full-power", type=int, default=0, metavar="N",
                        help="N more full drags a level in random directions")
    parser.add_argument("--level-dir", metavar="DIR", help="play DIR/levelN.json instead of the game's own levels")
    parser.add_argument("--json", action="store_true")
    args = parser.parse_args()
    first, _, last = args.levels.partition("-")
    levels = range(int(first), int(last or first) + 1)
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda n: survey(args.sim, n, args.shots, args.full_power, args.level_dir), levels))
    total = {k: sum(r[k] for r in results) for k in ("shots", "double", "overdrawn", "wins", "full", "fullWins")}
    if args.json:
        print(json.dumps({"levels": results, "total": total}))
        return 0
    for r in results:
        print("level %2d: %4d double touches, %4d overdrawn losses, %4d wins of %d (%.2f%%), %4d of %d full-power "
              "shots win (%.2f%%)" % (r["level"], r["double"], r["overdrawn"], r["wins"], r["shots"],
                                      100.0 * r["wins"] / max(1, r["shots"]), r["fullWins"], r["full"],
                                      100.0 * r["fullWins"] / max(1, r["full"])))
        if "fullPower" in r:
            print("          %d of %d full drags win (%.3f%%)" %
                  (r["fullPowerWins"], r["fullPower"], 100.0 * r["fullPowerWins"] / max(1, r["fullPower"])))
    print("total: %d of %d shots (%.2f%%) with a double touch, %d overdrawn losses, %d wins" %
          (total["double"], total["shots"], 100.0 * total["double"] / max(1, total["shots"]), total["overdrawn"],
           total["wins"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
