#!/usr/bin/env python3
"""Plays random player shots at every level and counts the contacts that went wrong.

  tools/contact_survey.py [--sim build/zorblux-sim] [--shots 2000] [--jobs 6] [--levels 1-72]

Each level gets the same shots on every run (a random source seeded by the level's number): a release
pixel anywhere on the 450x800 canvas and a wait of 0 to 120 frames. A shot counts as a double touch
when two bounces are charged in one physics step at one place (two reflections of one touch, which
cancel and carry the ball on into the solid), and as overdrawn when it loses with its bounce budget
two or more below zero. Prints one line per level and the totals; --json prints them as JSON.
"""
import argparse
import json
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UNITS_PER_PIXEL = 10.2 / 800  # the game camera's 5.1 half-height over the default window's 800 pixels


def shots(level, count):
    rng = random.Random(level)
    out = []
    for _ in range(count):
        px, py = rng.randint(0, 450), rng.randint(0, 800)
        out.append({"level": level, "release": [(px - 225) * UNITS_PER_PIXEL, (400 - py) * UNITS_PER_PIXEL],
                    "wait-frames": rng.randint(0, 120), "max-seconds": 30})
    return out


def survey(sim, level, count):
    lines = "\n".join(json.dumps(s) for s in shots(level, count))
    run = subprocess.run([sim, "play", "--shots", "-"], input=lines, capture_output=True, text=True)
    double = overdrawn = wins = 0
    for line in run.stdout.splitlines():
        report = json.loads(line)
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
    return {"level": level, "shots": count, "double": double, "overdrawn": overdrawn, "wins": wins}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "zorblux-sim"))
    parser.add_argument("--shots", type=int, default=2000)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--levels", default="1-72", help="a range, e.g. 25-36")
    parser.add_argument("--json", action="store_true")
    args = parser.parse_args()
    first, _, last = args.levels.partition("-")
    levels = range(int(first), int(last or first) + 1)
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda n: survey(args.sim, n, args.shots), levels))
    total = {k: sum(r[k] for r in results) for k in ("shots", "double", "overdrawn", "wins")}
    if args.json:
        print(json.dumps({"levels": results, "total": total}))
        return 0
    for r in results:
        print("level %2d: %4d double touches, %4d overdrawn losses, %4d wins of %d" %
              (r["level"], r["double"], r["overdrawn"], r["wins"], r["shots"]))
    print("total: %d of %d shots (%.2f%%) with a double touch, %d overdrawn losses, %d wins" %
          (total["double"], total["shots"], 100.0 * total["double"] / max(1, total["shots"]), total["overdrawn"],
           total["wins"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
