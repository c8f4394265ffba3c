#!/usr/bin/env python3
"""Draws the busy window's four animation pictures (res/bitmaps/1.png to 4.png).

Each picture is 120 x 100 pixels: a host drum in the middle with a ring of eight lamps
around it; picture k lights the two lamps of quarter k, so the four pictures shown in
turn make the light run round the drum. Pure Python (zlib), no imaging library needed.

    python3 scripts/draw_busy_pictures.py res/bitmaps
"""
import math
import os
import struct
import sys
import zlib

W, H = 120, 100
BACK = (192, 192, 192)
DRUM = (64, 96, 160)
DRUM_TOP = (112, 144, 208)
LAMP_OFF = (128, 128, 128)
LAMP_ON = (255, 208, 0)
EDGE = (32, 32, 32)


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def picture(k):
    px = [[BACK for _ in range(W)] for _ in range(H)]
    cx, cy = W // 2, H // 2
    # The drum: a body with an elliptic top.
    for y in range(cy - 16, cy + 17):
        for x in range(cx - 14, cx + 15):
            px[y][x] = DRUM
    for y in range(cy - 22, cy - 9):
        for x in range(cx - 14, cx + 15):
            if ((x - cx) / 14.5) ** 2 + ((y - (cy - 16)) / 6.0) ** 2 <= 1.0:
                px[y][x] = DRUM_TOP
    # Eight lamps on a ring; quarter k (counted clockwise from the top) is lit.
    for i in range(8):
        a = math.pi / 2 - i * math.pi / 4 - math.pi / 8
        lx, ly = cx + 38 * math.cos(a), cy - 38 * math.sin(a)
        lit = i // 2 == k - 1
        for y in range(int(ly) - 6, int(ly) + 7):
            for x in range(int(lx) - 6, int(lx) + 7):
                d = (x - lx) ** 2 + (y - ly) ** 2
                if 0 <= x < W and 0 <= y < H and d <= 36:
                    px[y][x] = EDGE if d > 25 else (LAMP_ON if lit else LAMP_OFF)
    return px


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "res/bitmaps"
    for k in range(1, 5):
        png(os.path.join(out, "%d.png" % k), picture(k))
