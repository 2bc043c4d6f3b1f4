"""Counts Win32 calls at start-up in a Wine relay trace (WINEDEBUG=+relay).

Usage: RelayCalls.py TRACE EXE FUNCTION...   (FUNCTION as dll.Name)

Start-up is what comes before the exe's first GetMessageW, its message loop's.
For each function prints "own / all": the calls whose return address lies in
the exe's image, which the exe made itself, and all of them, with those made
on its behalf by other modules (comctl32's controls, say).
"""
import re
import struct
import sys


def image_range(path):
    with open(path, 'rb') as f:
        data = f.read(4096)
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        sys.exit(f'{path}: not a PE image')
    optional = pe + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    if magic == 0x10B:  # PE32
        base = struct.unpack_from('<I', data, optional + 28)[0]
    else:  # PE32+
        base = struct.unpack_from('<Q', data, optional + 24)[0]
    size = struct.unpack_from('<I', data, optional + 56)[0]
    return base, base + size


def main():
    trace, exe, functions = sys.argv[1], sys.argv[2], sys.argv[3:]
    low, high = image_range(exe)
    counts = {name: [0, 0] for name in functions}
    call = re.compile(r':Call ([\w.]+)\(.* ret=([0-9a-f]+)$')
    with open(trace, errors='replace') as f:
        for line in f:
            found = call.search(line.rstrip('\n'))
            if not found:
                continue
            name = found.group(1)
            own = low <= int(found.group(2), 16) < high
            # The exe's own loop: another process or thread of Wine's may
            # wait for messages long before.
            if name == 'user32.GetMessageW' and own:
                break
            if name in counts:
                counts[name][1] += 1
                counts[name][0] += own
    print(' '.join(f'{own}/{all_}' for own, all_ in counts.values()))


if __name__ == '__main__':
    main()
