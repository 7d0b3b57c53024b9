#!/usr/bin/env python3
"""Writes an .ico file from the icon text: one ';' comment line, then 32 lines
of 32 characters, '#' black, '.' white, ' ' transparent. The file holds one
32 x 32 image of 1 bit per pixel (two colours) with its transparency mask, the
form Windows loads for an icon group of that size and depth."""
import struct
import sys

SIZE = 32


def read_icon(path):
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    if not lines or not lines[0].startswith(";"):
        sys.exit(f"{path}: the first line must be a ';' comment")
    rows = [line for line in lines[1:] if line != ""]
    if len(rows) != SIZE:
        sys.exit(f"{path}: {len(rows)} image lines, expected {SIZE}")
    for number, row in enumerate(rows, start=2):
        if len(row) != SIZE or set(row) - set("#. "):
            sys.exit(f"{path}:{number}: expected {SIZE} characters of '#', '.' and ' '")
    return rows


def pack_rows(rows, bit_set):
    # Bottom-up rows of 1-bit pixels, most significant bit first; 32 pixels make
    # 4 bytes, which is already the 32-bit row alignment a DIB needs.
    data = bytearray()
    for row in reversed(rows):
        value = 0
        for x, ch in enumerate(row):
            if bit_set(ch):
                value |= 1 << (SIZE - 1 - x)
        data += struct.pack(">I", value)
    return bytes(data)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: icon_to_ico.py MAINICON.icon OUTPUT.ico")
    rows = read_icon(sys.argv[1])
    # Colour 0 black, colour 1 white; transparent pixels are 0 in the XOR mask
    # and 1 in the AND mask.
    xor_mask = pack_rows(rows, lambda ch: ch == ".")
    and_mask = pack_rows(rows, lambda ch: ch == " ")
    palette = struct.pack("<BBBB", 0, 0, 0, 0) + struct.pack("<BBBB", 255, 255, 255, 0)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0,
                         len(xor_mask) + len(and_mask), 0, 0, 2, 0)
    image = header + palette + xor_mask + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, 1, 1, len(image), 6 + 16)
    with open(sys.argv[2], "wb") as f:
        f.write(directory + entry + image)


if __name__ == "__main__":
    main()
