#!/usr/bin/env python3
"""Stores one level's solution in the solutions.json beside its level files: the game's own
(assets/Levels/solutions.json, the file the checker and the tests use) unless --levels or --pack names
the folder the level lies in.

  zorblux-sim solve --level 7 | tools/solutions_update.py --level 7
  zorblux-sim solve --file my-pack/level3.json | tools/solutions_update.py --pack my-pack --level 3
  tools/solutions_update.py --level 7 --from solve7.json
  tools/solutions_update.py --level 7 --remove

The entry is taken from a `zorblux-sim solve` report: its best 3-star shot (its best win when no shot
earns three stars) with the widths the solver measured. Several designers may store at once: every
update holds an exclusive flock on .solutions.lock beside the file while it reads, changes and rewrites
the file (atomically, through a temporary file and a rename).
"""
import argparse
import fcntl
import json
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FILE = os.path.join(ROOT, "assets", "Levels", "solutions.json")
PHYSICS_STEP = 0.02  # seconds: game time moves by whole physics steps


def entry_from_report(report):
    shot = report.get("best3Star") or report.get("bestWin")
    if not shot:
        raise ValueError("the report holds no winning shot")
    return {
        "release": shot["release"],
        "wait": shot["wait"],
        "seed": shot["seed"],
        "time": shot["time"],
        "steps": round(shot["time"] / PHYSICS_STEP),
        "stars": shot["stars"],
        "bestTime": report.get("bestTime", shot["time"]),
        "window": {
            "win": report["widestWin"]["degrees"],
            "star3": report["widest3Star"]["degrees"],
            "star2": report["widest2Star"]["degrees"],
            "pixels": report["widestWin"]["pixels"],
            "timingMs": shot.get("timingMs"),
            "seeds": shot["seedShare"],
            "pixelShare": shot["pixelShare"],
        },
    }


def write(path, solutions):
    # One level a line, in level order, so a change shows as one line in a diff.
    keys = sorted(solutions, key=int)
    lines = ["  %s: %s" % (json.dumps(k), json.dumps(solutions[k], separators=(",", ":"))) for k in keys]
    text = "{\n" + ",\n".join(lines) + "\n}\n"
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".solutions-", suffix=".tmp")
    with os.fdopen(fd, "w") as out:
        out.write(text)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--level", type=int, required=True, help="the level number (1 or more)")
    parser.add_argument("--from", dest="source", help="a solve report (default: standard input)")
    parser.add_argument("--remove", action="store_true", help="remove the level's entry")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--file", help="the solutions file (default: %s)" % DEFAULT_FILE)
    where.add_argument("--levels", metavar="DIR", help="the folder of the level files: DIR/solutions.json")
    where.add_argument("--pack", metavar="DIR", help="a level pack's folder: DIR/solutions.json")
    args = parser.parse_args()
    folder = args.levels or args.pack
    if folder is not None:
        if not os.path.isdir(folder):
            parser.error("%s is not a folder" % folder)
        args.file = os.path.join(folder, "solutions.json")
    elif args.file is None:
        args.file = DEFAULT_FILE
    if args.level < 1:
        parser.error("--level needs a level number, 1 or more")

    entry = None
    if not args.remove:
        try:
            text = open(args.source).read() if args.source else sys.stdin.read()
            report = json.loads(text)
            if report.get("level") not in (None, args.level):
                raise ValueError("the report is for level %s, not %d" % (report.get("level"), args.level))
            entry = entry_from_report(report)
        except (OSError, ValueError, KeyError, TypeError) as e:
            print("solutions_update: %s" % e, file=sys.stderr)
            return 1

    lock_path = os.path.join(os.path.dirname(args.file), ".solutions.lock")
    with open(lock_path, "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        solutions = {}
        if os.path.exists(args.file):
            with open(args.file) as f:
                solutions = json.load(f)
        key = str(args.level)
        if args.remove:
            solutions.pop(key, None)
        else:
            solutions[key] = entry
        write(args.file, solutions)
    print("solutions_update: level %d %s in %s" % (args.level, "removed" if args.remove else "stored", args.file))
    return 0


if __name__ == "__main__":
    sys.exit(main())
