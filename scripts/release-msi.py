#!/usr/bin/env python3
"""Builds a Windows Installer package with wixl whose bytes depend only on
its inputs.

Usage: release-msi.py OUT.msi SOURCE_DATE_EPOCH ARCH PROGRAM.wxs FILE...

ARCH is x86 or x64. The FILEs are what the .wxs names by file name (the
exe, the icon); they are copied beside it and dated SOURCE_DATE_EPOCH, the
time the cabinet keeps for each file.

Debian 12's wixl (msitools 0.101) leaves three things to this script:
- it writes the string pool in the build host's ANSI code page, whatever the
  product's Codepage says, and drops what that page cannot hold: Cyrillic
  names come out empty under LC_ALL=C. The pool is written in the product's
  code page here, and marked with it (the _ForceCodepage table);
- it puts a random package code and the build's time into the summary
  information: they are set here to the package's Id and SOURCE_DATE_EPOCH;
- its MajorUpgrade leaves out the installed version itself, so that the
  other architecture's package of one version would install beside it, into
  the same folder: the upgrade row is made to include it.
"""
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
# libgsf picks the ANSI code page from a language; only the ones this
# program's package uses are listed.
LANGUAGE_OF_CODEPAGE = {1251: "ru", 1252: "en"}

# FILETIME counts 100 ns steps from 1601-01-01.
FILETIME_1970 = 116444736000000000


class CompoundFile:
    """Enough of the compound file format (MS-CFB) to rewrite a stream's
    bytes in place: the summary information is a stream in it."""

    FREE, END = 0xFFFFFFFF, 0xFFFFFFFE

    def __init__(self, data):
        self.data = data
        if data[:8] != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
            raise ValueError("not a compound file")
        self.shift, self.mini_shift = struct.unpack_from("<HH", data, 0x1E)
        first_dir, = struct.unpack_from("<I", data, 0x30)
        self.cutoff, first_minifat, _, first_difat, difat_count = struct.unpack_from("<IIIII", data, 0x38)
        fat_sectors = [s for s in struct.unpack_from("<109I", data, 0x4C) if s != self.FREE]
        sector = first_difat
        for _ in range(difat_count):
            entries = struct.unpack_from(f"<{self.size // 4}I", data, self.offset(sector))
            fat_sectors += [s for s in entries[:-1] if s != self.FREE]
            sector = entries[-1]
        self.fat = []
        for s in fat_sectors:
            self.fat += struct.unpack_from(f"<{self.size // 4}I", data, self.offset(s))
        self.minifat = []
        for s in self.chain(first_minifat):
            self.minifat += struct.unpack_from(f"<{self.size // 4}I", data, self.offset(s))
        self.entries = {}
        root = None
        for s in self.chain(first_dir):
            for i in range(self.size // 128):
                at = self.offset(s) + 128 * i
                name_size, kind = struct.unpack_from("<HB", data, at + 64)
                start, size = struct.unpack_from("<II", data, at + 116)
                name = data[at:at + max(name_size - 2, 0)].decode("utf-16-le")
                if kind == 5:
                    root = (start, size)
                elif kind == 2:
                    self.entries[name] = (start, size)
        self.mini_stream = [
            self.offset(s) + i for s in self.chain(root[0]) for i in range(self.size)]

    @property
    def size(self):
        return 1 << self.shift

    def offset(self, sector):
        return (sector + 1) << self.shift

    def chain(self, start, table=None):
        table = self.fat if table is None else table
        while start not in (self.END, self.FREE):
            yield start
            start = table[start]

    def stream_offsets(self, name):
        """The file offset of each byte of the stream."""
        start, size = self.entries[name]
        if size < self.cutoff:
            mini = 1 << self.mini_shift
            where = [self.mini_stream[(s << self.mini_shift) + i]
                     for s in self.chain(start, self.minifat) for i in range(mini)]
        else:
            where = [self.offset(s) + i for s in self.chain(start) for i in range(self.size)]
        return where[:size]


def patch_summary(msi, package_code, epoch):
    data = bytearray(msi.read_bytes())
    offsets = CompoundFile(bytes(data)).stream_offsets("\x05SummaryInformation")
    stream = bytearray(data[o] for o in offsets)
    section, = struct.unpack_from("<I", stream, 28 + 16)
    count, = struct.unpack_from("<I", stream, section + 4)
    found = set()
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind, = struct.unpack_from("<H", stream, at)
        if pid == 9 and kind == 30:  # the package code, VT_LPSTR
            size, = struct.unpack_from("<I", stream, at + 4)
            value = package_code.encode("ascii") + b"\0"
            if len(value) != size:
                raise ValueError(f"package code field of {size} bytes")
            stream[at + 8:at + 8 + size] = value
            found.add(pid)
        elif pid in (12, 13) and kind == 64:  # created, last saved; VT_FILETIME
            struct.pack_into("<Q", stream, at + 4, FILETIME_1970 + epoch * 10000000)
            found.add(pid)
    if found != {9, 12, 13}:
        raise ValueError(f"summary information without properties {sorted({9, 12, 13} - found)}")
    for o, b in zip(offsets, stream):
        data[o] = b
    msi.write_bytes(data)


def main(argv):
    out, epoch, arch, wxs, files = pathlib.Path(argv[1]).resolve(), int(argv[2]), argv[3], argv[4], argv[5:]
    product = ElementTree.parse(wxs).getroot().find(WIX + "Product")
    codepage = int(product.get("Codepage"))
    package_code = "{" + product.find(WIX + "Package").get("Id").upper() + "}"
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        for path in [wxs, *files]:
            shutil.copyfile(path, work / pathlib.Path(path).name)
            os.utime(work / pathlib.Path(path).name, (epoch, epoch))
        env = dict(os.environ, WINDOWS_LANGUAGE=LANGUAGE_OF_CODEPAGE[codepage])
        msi = work / "out.msi"
        subprocess.run(["wixl", "-a", arch, "-o", msi.name, pathlib.Path(wxs).name], cwd=work, env=env, check=True)
        (work / "_ForceCodepage.idt").write_bytes(f"\r\n\r\n{codepage}\t_ForceCodepage\r\n".encode())
        # Attributes are part of the row's key, so the row is replaced:
        # 1 (migrate features) + 512 (the maximum included).
        upgrade_code = "{" + product.get("UpgradeCode").upper() + "}"
        queries = [
            "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'",
            "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) "
            f"VALUES ('{upgrade_code}', '{product.get('Version')}', 513, 'WIX_UPGRADE_DETECTED')",
        ]
        subprocess.run(["msibuild", msi.name, "-i", "_ForceCodepage.idt", *(a for q in queries for a in ("-q", q))],
                       cwd=work, env=env, check=True)
        patch_summary(msi, package_code, epoch)
        shutil.copyfile(msi, out)


if __name__ == "__main__":
    main(sys.argv)
