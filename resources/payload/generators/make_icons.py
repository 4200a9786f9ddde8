#!/usr/bin/env python3
"""Draws the client's tray status icons: a coloured disc per state, 16x16 and 32x32, 32-bit
with alpha. Usage: make_icons.py OUTPUT.ico ...  The state is the file name without
"state_" and ".ico" (on, err, ok, upd)."""
import os
import struct
import sys

COLOURS = {  # state -> (red, green, blue)
    "on": (0x2D, 0x7F, 0xF9),
    "ok": (0x2E, 0xAD, 0x4B),
    "err": (0xD9, 0x30, 0x25),
    "upd": (0xF2, 0x99, 0x00),
}
SIZES = (16, 32)
SUBSAMPLES = 4  # per axis, for smooth edges


def coverage(x, y, size, radius):
    """Share of pixel (x, y) inside the disc of the given radius centred in the image."""
    centre = size / 2.0
    inside = 0
    for sy in range(SUBSAMPLES):
        for sx in range(SUBSAMPLES):
            px = x + (sx + 0.5) / SUBSAMPLES - centre
            py = y + (sy + 0.5) / SUBSAMPLES - centre
            if px * px + py * py <= radius * radius:
                inside += 1
    return inside / float(SUBSAMPLES * SUBSAMPLES)


def pixel(x, y, size, colour):
    """BGRA of one pixel: a darker rim, the state colour inside, lighter towards the top."""
    outer = coverage(x, y, size, size / 2.0 - 0.5)
    if outer == 0.0:
        return (0, 0, 0, 0)
    inner = coverage(x, y, size, size / 2.0 - 0.5 - size / 16.0)
    shade = 1.0 + 0.25 * (1.0 - (y + 0.5) / size)  # lighter at the top
    body = [min(255, int(c * shade)) for c in colour]
    rim = [int(c * 0.6) for c in colour]
    mixed = [int(rim[i] + (body[i] - rim[i]) * inner) for i in range(3)]
    return (mixed[2], mixed[1], mixed[0], int(round(255 * outer)))


def icon_image(size, colour):
    """One ICO image: BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit AND mask."""
    rows = [[pixel(x, y, size, colour) for x in range(size)] for y in range(size)]
    xor = b"".join(bytes(v for p in rows[y] for v in p) for y in reversed(range(size)))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        line = bytearray(mask_stride)
        for x in range(size):
            if rows[y][x][3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + bytes(mask)


def icon_file(colour):
    images = [icon_image(size, colour) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main(paths):
    for path in paths:
        state = os.path.basename(path)[len("state_"):-len(".ico")]
        if state not in COLOURS:
            sys.exit("make_icons.py: no colour for state '%s' (%s)" % (state, path))
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path, "wb") as f:
            f.write(icon_file(COLOURS[state]))


if __name__ == "__main__":
    main(sys.argv[1:])
