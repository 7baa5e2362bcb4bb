#!/usr/bin/python3
"""Whether a screen capture shows a page snapshot.

  compare_screen.py SNAPSHOT.png SCREEN.xwd

SNAPSHOT is a 640 x 350 page as the programs write it (8-bit indexed PNG);
SCREEN is an `xwd` dump (TrueColor, 24 or 32 bits a pixel) whose whole
picture is that page, enlarged. The window's scaler blends colours along
the edges of the enlarged page pixels, so the page is compared where that
cannot show: at every page pixel whose neighbours two pixels around all
have its colour, mapped onto the capture's middle of that page pixel. Each
channel may differ by 8 (a display's rounding).

Exit status: 0 the capture shows the page, 1 it does not (one line says
where), 2 a file cannot be read.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, palette, header = 8, b"", None, None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [(body[i] << 16) | (body[i + 1] << 8) | body[i + 2]
                       for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    if header is None or palette is None:
        raise ValueError("no header or palette")
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type != 3 or interlace != 0:
        raise ValueError("not an 8-bit indexed picture")
    raw = zlib.decompress(idat)
    rows, previous, at = [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width])
        at += 1 + width
        for x in range(width):
            left = line[x - 1] if x > 0 else 0
            up = previous[x]
            corner = previous[x - 1] if x > 0 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + guess) & 0xFF
        rows.append([palette[i] for i in line])
        previous = line
    return width, height, rows


def channel(pixel, mask):
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((pixel & mask) >> shift) * 255 // top


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    if version != 7:
        raise ValueError("not an xwd dump")
    width, height, byte_order = fields[4], fields[5], fields[7]
    bits, line_bytes, visual = fields[11], fields[12], fields[13]
    masks, ncolours = fields[14:17], fields[19]
    if visual not in (4, 5) or bits not in (24, 32):  # TrueColor, DirectColor
        raise ValueError("not a true-colour dump")
    start = header_size + 12 * ncolours
    step = bits // 8
    order = "little" if byte_order == 0 else "big"

    def at(x, y):
        offset = start + y * line_bytes + x * step
        pixel = int.from_bytes(data[offset:offset + step], order)
        return (channel(pixel, masks[0]) << 16) | (channel(pixel, masks[1]) << 8) | \
            channel(pixel, masks[2])
    return width, height, at


def main():
    if len(sys.argv) != 3:
        print("usage: compare_screen.py SNAPSHOT.png SCREEN.xwd", file=sys.stderr)
        return 2
    path = sys.argv[1]
    try:
        page_width, page_height, page = read_png(path)
        path = sys.argv[2]
        width, height, screen = read_xwd(path)
    except OSError as error:
        print(f"compare_screen.py: can't read '{path}': {error.strerror}", file=sys.stderr)
        return 2
    except (ValueError, struct.error, zlib.error) as error:
        print(f"compare_screen.py: '{path}': {error}", file=sys.stderr)
        return 2
    radius, compared = 2, 0
    for y in range(radius, page_height - radius):
        for x in range(radius, page_width - radius):
            colour = page[y][x]
            if any(page[y + dy][x + dx] != colour
                   for dy in range(-radius, radius + 1) for dx in range(-radius, radius + 1)):
                continue
            sx = int((x + 0.5) * width / page_width)
            sy = int((y + 0.5) * height / page_height)
            seen = screen(sx, sy)
            if any(abs(((seen >> s) & 0xFF) - ((colour >> s) & 0xFF)) > 8 for s in (16, 8, 0)):
                print(f"page pixel ({x}, {y}), screen pixel ({sx}, {sy}) of {width} x {height}: "
                      f"{seen:06X}, expected {colour:06X}")
                return 1
            compared += 1
    if compared < 1000:
        print(f"only {compared} page pixels to compare")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
