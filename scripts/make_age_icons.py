#!/usr/bin/env python3
"""Draws the age-rating badges shown on the start-up notice and the menu's bottom bar.

Writes assets/My/Textrues/<age>.png for every age the host can report (8, 12, 16, 18): a rounded
square in the age's colour with the age and a plus sign in white. Uses only the standard library,
so it runs anywhere Python 3 does:  python3 scripts/make_age_icons.py
"""
import os
import struct
import zlib

SIZE = 128
AGES = {8: (76, 175, 80), 12: (33, 150, 243), 16: (255, 152, 0), 18: (229, 57, 53)}

# 5 × 7 digits and a plus sign, one string per row.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
}


def inside_rounded(x, y, size, radius):
    cx = min(max(x, radius), size - 1 - radius)
    cy = min(max(y, radius), size - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def badge(age, colour):
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if inside_rounded(x, y, SIZE, 22):
                border = not inside_rounded(x - 6, y - 6, SIZE - 12, 16) if 6 <= x < SIZE - 6 and 6 <= y < SIZE - 6 else True
                pixels[y][x] = (255, 255, 255, 255) if border else colour + (255,)
    text = str(age) + "+"
    scale = 8 if len(text) == 2 else 6
    width = len(text) * 5 * scale + (len(text) - 1) * scale
    left, top = (SIZE - width) // 2, (SIZE - 7 * scale) // 2
    for i, ch in enumerate(text):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = left + i * 6 * scale + col * scale + dx
                        y = top + row * scale + dy
                        pixels[y][x] = (255, 255, 255, 255)
    return pixels


def write_png(path, pixels):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "My", "Textrues")
    os.makedirs(out, exist_ok=True)
    for age, colour in AGES.items():
        write_png(os.path.join(out, f"{age}.png"), badge(age, colour))


if __name__ == "__main__":
    main()
