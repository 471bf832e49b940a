#!/usr/bin/env python3
"""Checks that no folder of src/ includes a folder above it.

Two orders, bottom to top. The engine's rooms (src/platform/<room>/) may include only rooms below
them; the game's folders (src/<folder>/) may include the engine and game folders below them. Files
at the top of src/ (main.cpp) may include anything; the engine includes no game folder. Rooms or
folders on one step of an order (a tuple) do not include each other.

tests/<folder>/ mirrors src/<folder>/; every folder of tests/ that is not a test-only folder must
name a folder of src/ (or a room of src/platform/ under tests/platform/).

Prints each offending include line as path:line: text and exits 1 when there is one.
`--self-test` runs the check over a small made-up tree with one include of each wrong kind.
"""
import os
import re
import sys
import tempfile

ROOMS = ["base", "store", "core", ("tween", "physics", "audio"), "ui", "render", "backend"]
# services sits on core and store only: it may include those two and base.
ROOM_EXTRA = {"services": {"base", "store", "core"}}

GAME = ["storage", "round", "services", "shop", "levels", "paths", "playfield", "builder", "input",
        "play", "menus", "screens", "scenes", "sim"]

# tests/server/ tests the games service in server/, beside src/.
TEST_ONLY = {"e2e", "fixtures", "fuzz", "install", "server", "soak", "tools"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def ranks(order):
    out = {}
    for i, step in enumerate(order):
        for name in step if isinstance(step, tuple) else (step,):
            out[name] = i
    return out


ROOM_RANK = ranks(ROOMS)
GAME_RANK = ranks(GAME)


def allowed(src_kind, src_name, target):
    """Whether a file in (src_kind, src_name) may include `target` (a path below src/)."""
    parts = target.split("/")
    if len(parts) < 2:
        return src_kind == "top"  # a header at the top of src/ serves only main.cpp
    if parts[0] == "platform":
        if src_kind != "room":
            return len(parts) >= 3 and (parts[1] in ROOM_RANK or parts[1] in ROOM_EXTRA)
        room = parts[1]
        if room == src_name:
            return True
        if src_name in ROOM_EXTRA:
            return room in ROOM_EXTRA[src_name]
        if room in ROOM_EXTRA or room not in ROOM_RANK:
            return False
        return ROOM_RANK[room] < ROOM_RANK[src_name]
    if src_kind == "room":
        return False  # the engine knows nothing of the game
    if src_kind == "top":
        return parts[0] in GAME_RANK
    if parts[0] == src_name:
        return True
    return parts[0] in GAME_RANK and GAME_RANK[parts[0]] < GAME_RANK[src_name]


def classify(rel):
    """(kind, name) of a file at `rel` below src/, or None when it is in no known folder."""
    parts = rel.split("/")
    if len(parts) == 1:
        return ("top", "")
    if parts[0] == "platform":
        if len(parts) >= 3 and (parts[1] in ROOM_RANK or parts[1] in ROOM_EXTRA):
            return ("room", parts[1])
        return None
    if parts[0] in GAME_RANK:
        return ("game", parts[0])
    return None


def check(root):
    """The offending lines under `root` (a folder holding src/ and tests/)."""
    src = os.path.join(root, "src")
    problems = []
    for folder, _, files in sorted(os.walk(src)):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, f)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            where = classify(rel)
            if where is None:
                problems.append(f"src/{rel}: in a folder that neither order names")
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if os.path.exists(os.path.join(folder, target)) and "/" not in target:
                        problems.append(f"src/{rel}:{number}: {line.strip()}  (include by path from src/)")
                        continue
                    if not os.path.exists(os.path.join(src, target)):
                        # Libraries are included with <...>; a quoted path names a file of src/.
                        problems.append(f"src/{rel}:{number}: {line.strip()}  (no such file under src/)")
                        continue
                    if not allowed(where[0], where[1], target):
                        problems.append(f"src/{rel}:{number}: {line.strip()}")
    tests = os.path.join(root, "tests")
    for name in sorted(os.listdir(tests)):
        if not os.path.isdir(os.path.join(tests, name)) or name in TEST_ONLY:
            continue
        if not os.path.isdir(os.path.join(src, name)):
            problems.append(f"tests/{name}/: mirrors no folder of src/")
        elif name == "platform":
            for room in sorted(os.listdir(os.path.join(tests, name))):
                if os.path.isdir(os.path.join(tests, name, room)) and not os.path.isdir(os.path.join(src, name, room)):
                    problems.append(f"tests/platform/{room}/: mirrors no room of src/platform/")
    return problems


SELF_TEST_TREE = {
    # (file, text, offends)
    "src/play/game.h": ('#include "playfield/ball.h"\n#include "platform/core/world.h"\n', False),
    "src/playfield/ball.h": ('#include "play/game.h"\n', True),           # a game folder above
    "src/playfield/ball.cpp": ('#include "playfield/ball.h"\n#include <vector>\n', False),
    "src/playfield/wall.cpp": ('#include "playfield/gone.h"\n', True),  # a file moved away
    "src/platform/core/world.h": ('#include "platform/ui/text.h"\n', True),  # a room above
    "src/platform/ui/text.h": ('#include "platform/core/world.h"\n', False),
    "src/platform/physics/body.h": ('#include "platform/audio/clip.h"\n', True),  # a room on the same step
    "src/platform/audio/clip.h": ("", False),
    "src/platform/services/ads.h": ('#include "platform/render/draw.h"\n', True),  # services on core and store only
    "src/platform/render/draw.h": ('#include "platform/services/ads.h"\n', True),  # nothing includes services
    "src/platform/base/log.h": ('#include "round/values.h"\n', True),  # the engine knows no game
    "src/round/values.h": ("", False),
    "src/main.cpp": ('#include "play/game.h"\n', False),
    "tests/play/game_test.cpp": ('#include "play/game.h"\n', False),
    "tests/gone/old_test.cpp": ("", True),  # mirrors no source folder
}


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for name, (text, _) in SELF_TEST_TREE.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        found = check(root)
    flagged = {p.split(":")[0].rstrip("/") for p in found}
    expected = {name if not name.startswith("tests/") else os.path.dirname(name)
                for name, (_, offends) in SELF_TEST_TREE.items() if offends}
    if flagged != expected:
        print("self-test failed; flagged:", sorted(flagged), "expected:", sorted(expected))
        return 1
    print(f"self-test ok: {len(found)} wrong includes found in the made-up tree")
    return 0


def main():
    if "--self-test" in sys.argv[1:]:
        return self_test()
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layer order (bottom to top):")
        print("  rooms: " + " < ".join("/".join(s) if isinstance(s, tuple) else s for s in ROOMS)
              + "; services on base, core and store")
        print("  game:  platform < " + " < ".join(GAME))
        return 1
    print("layers ok: no folder includes one above it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
