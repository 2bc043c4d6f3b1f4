#!/usr/bin/env python3
"""Everything of a Wine prefix a package could leave behind: its files and
folders, and its registry keys and values, one per line, so that two
snapshots compare with diff. Left out: Wine's time stamps; the device
classes, which Wine's display driver writes anew each session; the font
lists, which Wine's 32-bit GDI writes when it first needs them; and what
Windows Installer keeps for itself whatever is installed, its cache folder
and its registration keys, as long as they are empty.

The device classes lie under the current control set, which a Wine release
may keep as a key of its own or as a registry link to ControlSet001; the
links are read from the hives, so that the class keys are known under any
name they are stored by.

    PrefixSnapshot.py PREFIX
"""
import os
import re
import sys

WINE_FONTS = re.compile(r"\\Windows( NT)?\\CurrentVersion\\Fonts$")
ENGINE_KEY = re.compile(r"^Software\\Microsoft\\(Windows\\CurrentVersion\\)?Installer\\")
ENGINE_FOLDER = re.compile(r"drive_c/users/[^/]+/AppData/Roaming/Microsoft/Installer$")
DEVICE_CLASSES = "\\registry\\machine\\system\\currentcontrolset\\control\\class\\"


def unescape(name):
    """A key name as a hive file writes it, its backslashes doubled."""
    return re.sub(r"\\(.)", r"\1", name)


def hive_blocks(text):
    """The hive's root, as its header names it, and of each key its name
    relative to that root, its line as the file has it and its value lines."""
    root = re.search(r"^;; All keys relative to (.*)$", text, re.M)
    root = "\\" + unescape(root.group(1)).lstrip("\\") if root else ""
    blocks = []
    for block in text.split("\n\n"):
        lines = [l for l in block.splitlines() if l and not l.startswith("#time=")]
        if not lines or not lines[0].startswith("["):
            continue
        header = re.sub(r"\] \d+$", "]", lines[0])
        blocks.append((unescape(header[1:-1]), header, lines[1:]))
    return root, blocks


def link_target(lines):
    """Where a link key points, as a full registry path, or None."""
    if "#link" not in lines:
        return None
    text = "".join(lines)
    match = re.search(r'"SymbolicLinkValue"=hex\(6\):([0-9a-fA-F,\\\s]*)', text)
    if not match:
        return None
    data = bytes(int(b, 16) for b in re.findall(r"[0-9a-fA-F]{2}", match.group(1)))
    return data.decode("utf-16-le").rstrip("\0")


def names_of(key, links):
    """The key's own name and those it is reached by through the links,
    in lower case, as the registry compares names."""
    key = key.lower()
    names = [key]
    for link, target in links:
        if key == target or key.startswith(target + "\\"):
            names.append(link + key[len(target):])
    return names


def registry_lines(hives):
    """The lines of the registry part of a snapshot, from (file name, text)."""
    parsed = [hive_blocks(text) for _, text in hives]
    # Every link of every hive, as full paths: a link may cross hives.
    links = []
    for root, blocks in parsed:
        for key, _, lines in blocks:
            target = link_target(lines)
            if target:
                links.append(((root + "\\" + key).lower(), target.lower()))
    out = []
    for root, blocks in parsed:
        for key, header, lines in blocks:
            if any(n.startswith(DEVICE_CLASSES) for n in names_of(root + "\\" + key, links)):
                continue
            if WINE_FONTS.search(key):
                continue
            if ENGINE_KEY.match(key) and not lines:
                continue
            out.append(header)
            out.extend(lines)
    return out


def file_lines(prefix):
    out = []
    for root, folders, files in os.walk(os.path.join(prefix, "drive_c")):
        folders[:] = sorted(f for f in folders if os.path.join(root, f) != os.path.join(prefix, "drive_c", "windows"))
        for name in folders + sorted(files):
            path = os.path.relpath(os.path.join(root, name), prefix)
            if not (ENGINE_FOLDER.search(path) and not os.listdir(os.path.join(root, name))):
                out.append(path)
    return out


def main():
    if len(sys.argv) != 2:
        print("usage: PrefixSnapshot.py PREFIX", file=sys.stderr)
        return 2
    prefix = sys.argv[1]
    hives = []
    for hive in ("user.reg", "system.reg"):
        with open(os.path.join(prefix, hive), encoding="utf-8", errors="replace") as f:
            hives.append((hive, f.read()))
    for line in file_lines(prefix) + registry_lines(hives):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
