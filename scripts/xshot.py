#!/usr/bin/env python3
"""Screenshots of an X display without extra packages: reads `xwd` output.

  xshot.py png FILE [X,Y,W,H]   save the screen (or a part of it) as PNG
  xshot.py pixels X,Y ...       print the colour at each point as RRGGBB
"""
import struct
import subprocess
import sys
import signal
import zlib


def grab():
    data = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True).stdout
    order = ">"
    header_size = struct.unpack(">I", data[:4])[0]
    if header_size > 10000:  # written little-endian
        order = "<"
    fields = struct.unpack(order + "25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit("xshot: only 24 or 32 bits per pixel are read, got %d" % bits_per_pixel)
    step = bits_per_pixel // 8
    start = header_size + ncolors * 12
    pixel_order = "<" if byte_order == 0 else ">"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    if all(m >> s == 0xff and s % 8 == 0 for m, s in zip(masks, shifts)):
        # Each colour a byte of its own (the usual 24-bit visuals): picked out
        # by slices, without a Python step per pixel.
        at = [s // 8 if byte_order == 0 else step - 1 - s // 8 for s in shifts]
        for y in range(height):
            line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * step]
            row = bytearray(width * 3)
            for colour in range(3):
                row[colour::3] = line[at[colour]::step]
            rows.append(bytes(row))
        return width, height, rows
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * step]
        if step == 4:
            values = struct.unpack(pixel_order + "%dI" % width, line)
        else:
            values = [int.from_bytes(line[i:i + 3], "little" if byte_order == 0 else "big")
                      for i in range(0, len(line), 3)]
        rows.append(bytes(b for v in values for b in ((v & masks[0]) >> shifts[0],
                                                        (v & masks[1]) >> shifts[1],
                                                        (v & masks[2]) >> shifts[2])))
    return width, height, rows


def write_png(path, width, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def main(argv):
    if len(argv) >= 2 and argv[0] == "png":
        width, height, rows = grab()
        if len(argv) == 3:
            x, y, w, h = (int(v) for v in argv[2].split(","))
            x, y = max(0, x), max(0, y)
            w, h = min(w, width - x), min(h, height - y)
            rows = [row[x * 3:(x + w) * 3] for row in rows[y:y + h]]
            width = w
        write_png(argv[1], width, rows)
        return 0
    if len(argv) >= 2 and argv[0] == "pixels":
        width, height, rows = grab()
        for point in argv[1:]:
            x, y = (int(v) for v in point.split(","))
            print(rows[y][x * 3:x * 3 + 3].hex())
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    # Ctrl+C in a demo ends the picture quietly.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main(sys.argv[1:]))
