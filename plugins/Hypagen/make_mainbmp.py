#!/usr/bin/env python3
"""Draws MainBmp.bmp, the 16x16 picture of Hypagen's menu items: a page with a globe.

A 4-bit bitmap on the standard 16-colour palette. The background is purple ($800080), and
the bottom-left pixel must stay background, because the host takes that pixel's colour as
the transparent one. Run it again after changing the drawing; the .bmp is kept in the tree.
"""
import os
import struct
import sys

# The standard 16-colour palette (RGB).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
INK = {'.': 5, 'K': 8, 'W': 15, 'S': 7, 'N': 4, 'B': 12, 'G': 2}

# Top row first.
PICTURE = [
    ".KKKKKKK........",
    ".KWWWWWKK.......",
    ".KWSSSWKWK......",
    ".KWWWWWKKKK.....",
    ".KWSSSSSSWK.....",
    ".KWWWWWWWWK.....",
    ".KWSSSSSSWK.....",
    ".KWWWWWWNNNNN...",
    ".KWSSSSNBBGGBN..",
    ".KWWWWNBWGGBBBN.",
    ".KWSSSNBBGGBBBN.",
    ".KWWWWNBBBGBGGN.",
    ".KWSSSNBBBBBGGN.",
    ".KKKKKNBBBBGGBN.",
    ".......NBBBBBN..",
    "........NNNNN...",
]


def bitmap_bytes():
    assert len(PICTURE) == 16 and all(len(row) == 16 for row in PICTURE)
    assert PICTURE[-1][0] == '.', "the bottom-left pixel is the transparent colour"
    pixels = b""
    for row in reversed(PICTURE):  # a bitmap stores its bottom row first
        indexes = [INK[c] for c in row]
        pixels += bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, 16, 2))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "MainBmp.bmp")
    with open(target, "wb") as f:
        f.write(bitmap_bytes())
