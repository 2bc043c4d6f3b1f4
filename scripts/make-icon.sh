#!/usr/bin/env bash
# Rebuilds app/MainIcon.ico from app/MainIcon.svg (16 px from app/MainIconSmall.svg).
# Output is byte-for-byte reproducible: no timestamps, fixed entry order, fixed layout.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$root/scripts/Packages.sh"
install_missing librsvg2-bin python3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

render() { # svg size
    rsvg-convert --format=png --width="$2" --height="$2" --output="$work/$2.png" "$1"
}
for size in 128 48 32 24; do
    render "$root/app/MainIcon.svg" "$size"
done
render "$root/app/MainIconSmall.svg" 16

python3 - "$work" <<'PY'
import struct
import sys
import zlib

work = sys.argv[1]
# Windows picks the first entry of a size; the trailing 48 duplicates the second on purpose.
ORDER = [128, 48, 32, 24, 16, 48]


def read_png_rgba(path, size):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    width, height, depth, colour, _, _, interlace = header
    if (width, height, depth, colour, interlace) != (size, size, 8, 6, 0):
        raise SystemExit(f'{path}: expected {size}x{size} 8-bit RGBA, got {header}')
    raw = zlib.decompress(idat)
    stride, bpp = width * 4, 4
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
            elif kind != 0:
                raise SystemExit(f'{path}: bad PNG filter {kind}')
        rows.append(bytes(line))
        prev = line
    return rows


def dib(rows, size):
    mask_stride = (size + 31) // 32 * 4
    pixels, mask = bytearray(), bytearray()
    for row in reversed(rows):  # DIBs are stored bottom-up
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            if a == 0:
                r = g = b = 0
                bits[x // 8] |= 0x80 >> (x % 8)
            pixels += bytes((b, g, r, a))
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


images = [dib(read_png_rgba(f'{work}/{s}.png', s), s) for s in ORDER]
out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
offset = 6 + 16 * len(images)
for size, image in zip(ORDER, images):
    out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
for image in images:
    out += image
open(f'{work}/MainIcon.ico', 'wb').write(out)
PY

cp "$work/MainIcon.ico" "$root/app/MainIcon.ico"
