#!/usr/bin/env python3
"""Writes the PNG reader's test inputs with zlib and struct alone, so they are
independent of the reader: every colour type and depth, every filter, and
stored, fixed-code and dynamic-code deflate streams."""
import random
import struct
import sys
import zlib
from pathlib import Path

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def chunk(kind, data, damage_crc=False):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    if damage_crc:
        crc ^= 0xDEADBEEF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(rows, bpp, filters):
    out = bytearray()
    prior = bytes(len(rows[0]))
    for y, row in enumerate(rows):
        f = filters[y % len(filters)]
        out.append(f)
        for j, x in enumerate(row):
            a = row[j - bpp] if j >= bpp else 0
            b = prior[j]
            c = prior[j - bpp] if j >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][f]
            out.append((x - pred) & 0xFF)
        prior = row
    return bytes(out)


def compress(data, mode):
    if mode == "stored":
        z = zlib.compressobj(0)
    elif mode == "fixed":
        z = zlib.compressobj(9, zlib.DEFLATED, 15, 9, zlib.Z_FIXED)
    else:
        z = zlib.compressobj(9, zlib.DEFLATED, 15, 9, zlib.Z_DEFAULT_STRATEGY)
    return z.compress(data) + z.flush()


def png(width, height, depth, colour, rows_bytes, mode, filters, idat_parts=1, damage_crc=False, interlace=0,
        end=True):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    bpp = CHANNELS.get(colour, 1) * max(depth // 8, 1)
    data = compress(filtered(rows_bytes, bpp, filters), mode)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"tEXt", b"Comment\x00made for tests")
    step = (len(data) + idat_parts - 1) // idat_parts
    for i in range(idat_parts):
        out += chunk(b"IDAT", data[i * step:(i + 1) * step], damage_crc and i == 0)
    if end:
        out += chunk(b"IEND", b"")
    return out


def image_rows(rng, width, height, depth, colour):
    n = width * CHANNELS[colour] * depth // 8
    # Smooth gradients with noise, so every filter has something to predict.
    rows = []
    for y in range(height):
        rows.append(bytes((((x * 7 + y * 13) & 0xFF) ^ rng.randrange(0, 16)) for x in range(n)))
    return rows


def main(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(32)
    for colour in (0, 2, 4, 6):
        for depth in (8, 16):
            for mode in ("stored", "fixed", "dynamic"):
                width, height = 37, 23
                rows = image_rows(rng, width, height, depth, colour)
                data = png(width, height, depth, colour, rows, mode, [0, 1, 2, 3, 4])
                (folder / f"c{colour}_d{depth}_{mode}.png").write_bytes(data)
    rows = image_rows(rng, 64, 40, 8, 6)
    (folder / "split_idat_bad_crc.png").write_bytes(png(64, 40, 8, 6, rows, "dynamic", [4, 3], idat_parts=5,
                                                        damage_crc=True))
    (folder / "no_iend.png").write_bytes(png(64, 40, 8, 6, rows, "dynamic", [1], end=False))
    tall = image_rows(rng, 16, 400, 8, 2)
    (folder / "tall_rgb.png").write_bytes(png(16, 400, 8, 2, tall, "dynamic", [2, 4]))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / "png_inputs")
