#!/usr/bin/env python3
"""Turns the rectangles of level files (objects named after their kind) into tile objects of the
palette, so that Tiled shows them in their own art. The game reads both forms the same: a tile object's
box is the rectangle's (the palette places tiles by their top-left corner, as rectangles are), and its
kind is its tile's. Names are kept. Paths and what is already a tile stay as they are.

    python3 assets/Levels/tiled/to_tile_objects.py assets/Levels/level*.json

The palette is referred to relative to each file, as Tiled saves it.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PALETTE = os.path.join(HERE, "zorblux-kinds.tsj")


def kinds():
    with open(PALETTE) as f:
        tiles = json.load(f)["tiles"]
    return {tile["type"]: tile["id"] for tile in tiles}


def convert(path, ids):
    with open(path) as f:
        doc = json.load(f)
    tilesets = doc.setdefault("tilesets", [])
    source = os.path.relpath(PALETTE, os.path.dirname(os.path.abspath(path)))
    palette = next((t for t in tilesets if os.path.basename(t.get("source", "")).startswith("zorblux-kinds.")), None)
    if palette is None:
        first = max([t["firstgid"] + 1000 for t in tilesets] + [1])
        palette = {"firstgid": first, "source": source}
        tilesets.append(palette)
    changed = 0
    for index, layer in enumerate(doc.get("layers", [])):
        name = layer.get("name", "").lower()
        if index == 0 or name == "waypoint" or layer.get("type") != "objectgroup":
            continue
        for o in layer.get("objects", []):
            if "gid" in o or "polyline" in o or "polygon" in o:
                continue
            kind = o.get("name", "").lower()
            if kind not in ids:
                raise SystemExit("%s: object %s is of kind %r, which the palette lacks" % (path, o.get("id"), kind))
            o["gid"] = palette["firstgid"] + ids[kind]
            o.pop("ellipse", None)
            changed += 1
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return changed


def main():
    ids = kinds()
    for path in sys.argv[1:]:
        print("%s: %d objects made tiles" % (path, convert(path, ids)))


if __name__ == "__main__":
    main()
