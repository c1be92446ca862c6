#!/usr/bin/env python3
"""Draws the four images of the built-in pack "tamber-pack1".

    tools/draw_pack_images.py [catalogue/web/packs/tamber-pack1]

The program and the page both carry the PNG files this writes (the front-end
build copies catalogue/web/ into the served page, and start-up writes the pack's
folder from that table), so the files are committed; run this again only to
change a picture. Output is deterministic: fixed pixels, 8-bit RGBA, no
ancillary chunks, zlib level 9.
"""
import os
import struct
import sys
import zlib

CLEAR = (0, 0, 0, 0)
LIGHT = (245, 246, 250, 255)
DARK = (17, 19, 26, 255)
MID = (122, 128, 148, 255)


def png(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        for x in range(width):
            raw.extend(pixels[y][x])
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def outlined(width, height, inside):
    """A light shape whose border pixels are dark, so it reads on any background."""
    mask = [[inside(x, y) for x in range(width)] for y in range(height)]

    def filled(x, y):
        return 0 <= x < width and 0 <= y < height and mask[y][x]

    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            if not mask[y][x]:
                row.append(CLEAR)
            elif all(filled(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                row.append(LIGHT)
            else:
                row.append(DARK)
        pixels.append(row)
    return pixels


def in_polygon(points, px, py):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def arrow():
    # The hot spot is the top-left pixel, as Windows expects of an arrow.
    shape = [(0, 0), (0, 23), (5.5, 18), (9.5, 27.5), (13, 26), (9, 17), (16.5, 17)]
    return outlined(24, 32, lambda x, y: in_polygon(shape, x + 0.5, y + 0.5) or (x, y) == (0, 0))


def hand():
    def inside(x, y):
        finger = 8 <= x <= 12 and 2 <= y <= 16
        fingertip = 9 <= x <= 11 and y == 1
        knuckles = (12 <= x <= 15 and 10 <= y <= 16) or (15 <= x <= 18 and 11 <= y <= 16) or \
                   (18 <= x <= 21 and 12 <= y <= 17)
        palm = 5 <= x <= 21 and 15 <= y <= 27 and not (x == 5 and y == 27) and not (x == 21 and y == 27)
        thumb = 2 <= x <= 6 and 16 <= y <= 22 and not (x == 2 and y == 16)
        wrist = 7 <= x <= 19 and 28 <= y <= 30
        return finger or fingertip or knuckles or palm or thumb or wrist
    return outlined(24, 32, inside)


def text_beam():
    def inside(x, y):
        stem = 10 <= x <= 13 and 0 <= y <= 31
        serif_top = 6 <= x <= 17 and 0 <= y <= 2
        serif_bottom = 6 <= x <= 17 and 29 <= y <= 31
        return stem or serif_top or serif_bottom
    return outlined(24, 32, inside)


def window_outline():
    width, height, frame, bevel = 64, 32, 3, 2

    def depth(x, y):
        """How far the pixel lies inside the bevelled outer edge (0 = on it), or None outside."""
        d = min(x, y, width - 1 - x, height - 1 - y)
        corner = min(x, width - 1 - x) + min(y, height - 1 - y)
        if corner < bevel:
            return None
        return min(d, corner - bevel)

    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            d = depth(x, y)
            if d is None or d >= frame:
                row.append(CLEAR)
            elif d == 0 or d == frame - 1:
                row.append(DARK)
            else:
                row.append(MID)
        pixels.append(row)
    return pixels


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "catalogue", "web", "packs", "tamber-pack1")
    images = {
        "windows/cursors/arrow.png": (24, 32, arrow()),
        "windows/cursors/hand.png": (24, 32, hand()),
        "windows/cursors/text.png": (24, 32, text_beam()),
        "windows/window_outline.png": (64, 32, window_outline()),
    }
    for relative, (width, height, pixels) in images.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png(width, height, pixels))


if __name__ == "__main__":
    main()
