"""screen_pixels.py SCREEN.xwd REF.png X Y W H [TOP BOTTOM]

How much a game window on a screen grab looks like a headless snapshot of
the game (640x960, the display at 2x): the window's client area is at X, Y
with size W x H on the grab, and the display sits in it letterboxed as the
game draws it. Prints the mean colour difference (0..765) over display rows
TOP..BOTTOM (display units, default the whole 0..480), sampled every 4 units.
A sample that falls outside the grab counts as black: a window cut off by the
screen's edge does not match.
"""
import struct, sys, zlib

STEP = 4


def read_xwd(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order, bpp, line = h[0], h[4], h[5], h[7], h[11], h[12]
    rmask, gmask, bmask, ncolors = h[14], h[15], h[16], h[19]
    if bpp not in (24, 32):
        sys.exit("screen_pixels: %d bits a pixel not handled" % bpp)
    size = bpp // 8
    pixels = data[header_size + 12 * ncolors:]
    order = "<" if byte_order == 0 else ">"
    shift = lambda m: (m & -m).bit_length() - 1
    rs, gs, bs = shift(rmask), shift(gmask), shift(bmask)

    def at(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return (0, 0, 0)
        b = pixels[y * line + size * x:y * line + size * x + size]
        p = int.from_bytes(b, "little" if order == "<" else "big")
        return ((p & rmask) >> rs, (p & gmask) >> gs, (p & bmask) >> bs)
    return width, height, at


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6) or body[12] != 0:
                sys.exit("screen_pixels: PNG kind not handled")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    ch = 4 if ctype == 6 else 3
    raw, stride = zlib.decompress(idat), width * ch
    prev, rows = bytearray(stride), []
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - ch] if i >= ch else 0
            b, c = prev[i], prev[i - ch] if i >= ch else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, lambda x, y: tuple(rows[y][x * ch:x * ch + 3])


def sampled(image):
    """Every STEP-th pixel across and down of (width, height, at), as rows."""
    width, height, at = image
    return width, height, [[at(x, y) for x in range(0, width, STEP)] for y in range(0, height, STEP)]


def main():
    grab, ref = read_xwd(sys.argv[1])[2], read_png(sys.argv[2])[2]
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    top, bottom = (int(v) for v in sys.argv[7:9]) if len(sys.argv) > 8 else (0, 480)
    scale = min(w / 320, h / 480)
    ox, oy = x + (w - 320 * scale) // 2, y + (h - 480 * scale) // 2
    total = n = 0
    # Sample the middle of each 4-unit cell, away from edges the scaling blurs.
    for uy in range(top + STEP // 2, bottom, STEP):
        for ux in range(STEP // 2, 320, STEP):
            a = grab(int(ox + ux * scale), int(oy + uy * scale))
            b = ref(2 * ux, 2 * uy)
            total += abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])
            n += 1
    print("%.1f" % (total / n))


if __name__ == "__main__":
    main()
