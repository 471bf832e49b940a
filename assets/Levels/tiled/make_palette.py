#!/usr/bin/env python3
"""Regenerates the map editor's palette of the game's kinds: one PNG per kind, drawn from the game's
own SVG art at the kind's default size, and the image-collection tileset zorblux-kinds.tsj that
lists them. Run it after changing a kind's art or default size (needs rsvg-convert):

    python3 assets/Levels/tiled/make_palette.py

The kinds, their tile ids and default sizes must match src/levels/kind_palette.cpp (a test checks).
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITES = os.path.join(HERE, "..", "..", "Sprites")

# (kind, default width, default height in level-file pixels, sprite), in tile-id order.
KINDS = [
    ("ball", 32, 32, "ball-default"),
    ("crystal", 32, 32, "crystal"),
    ("hole", 40, 40, "hole"),
    ("portal", 48, 48, "portal-ring"),
    ("obstacle-square", 48, 48, "obstacle-square"),
    ("obstacle-rect", 128, 32, "obstacle-rect"),
    ("obstacle-circle", 48, 48, "obstacle-circle"),
    ("obstacle-triangle", 64, 56, "obstacle-triangle"),
    ("obstacle-rounded", 56, 56, "obstacle-rounded"),
    ("brick-1", 64, 32, "brick-1"),
    ("brick-2", 96, 32, "brick-2"),
    ("brick-3", 96, 32, "brick-3"),
    ("deco-cell", 32, 32, "deco-cell"),
    ("deco-virus", 32, 32, "deco-virus"),
    ("portal-blue", 48, 48, "portal-ring-blue"),
    ("portal-pink", 48, 48, "portal-ring-pink"),
    ("portal-gold", 48, 48, "portal-ring-gold"),
    ("portal-green", 48, 48, "portal-ring-green"),
]


def main():
    os.makedirs(os.path.join(HERE, "kinds"), exist_ok=True)
    tiles = []
    for tile_id, (kind, width, height, sprite) in enumerate(KINDS):
        png = os.path.join("kinds", kind + ".png")
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height),
                        os.path.join(SPRITES, sprite + ".svg"), "-o", os.path.join(HERE, png)], check=True)
        tiles.append({"id": tile_id, "image": png, "imageheight": height, "imagewidth": width, "type": kind})
    tileset = {
        "columns": 0,
        "grid": {"height": 1, "orientation": "orthogonal", "width": 1},
        "margin": 0,
        "name": "zorblux-kinds",
        # Placed like rectangles: x, y is the top-left corner, and the box turns about it.
        "objectalignment": "topleft",
        "spacing": 0,
        "tilecount": len(tiles),
        "tiledversion": "1.8.2",
        "tileheight": max(h for _, _, h, _ in KINDS),
        "tiles": tiles,
        "tilewidth": max(w for _, w, _, _ in KINDS),
        "type": "tileset",
        "version": "1.8",
    }
    with open(os.path.join(HERE, "zorblux-kinds.tsj"), "w") as out:
        json.dump(tileset, out, indent=1)
        out.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
