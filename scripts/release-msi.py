#!/usr/bin/env python3
"""Builds a Windows Installer package with wixl whose bytes depend only on
its inputs.

Usage: release-msi.py OUT.msi SOURCE_DATE_EPOCH ARCH PROGRAM.wxs TABLES FILE...

ARCH is x86 or x64. TABLES is a folder of tables in the installer's own
text form (.idt), added after wixl: the installer's dialogs, which wixl
cannot make. The FILEs are what the .wxs names by file name (the exe, the
icon); they are copied beside it and dated SOURCE_DATE_EPOCH, the time the
cabinet keeps for each file.

Debian 12's wixl (msitools 0.101) leaves four things to this script:
- it writes the string pool in the build host's ANSI code page, whatever the
  product's Codepage says, and drops what that page cannot hold: Cyrillic
  names come out empty under LC_ALL=C. The pool is written in the product's
  code page here, and marked with it (the _ForceCodepage table);
- it writes the summary information's strings in UTF-8 whatever its code
  page, and its Template with language 1033: they are written here in the
  summary's code page, with the product's language;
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
        self.minifat_sectors = list(self.chain(first_minifat))
        for s in self.minifat_sectors:
            self.minifat += struct.unpack_from(f"<{self.size // 4}I", data, self.offset(s))
        self.entries = {}
        self.entry_offsets = {}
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
                    self.entry_offsets[name] = at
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


    def replace_small_stream(self, data, name, value):
        """Writes a stream of the mini stream anew into DATA, no longer than
        it was: the rest of its chain is freed."""
        start, size = self.entries[name]
        if not len(value) <= size < self.cutoff:
            raise ValueError(f"{name}: {len(value)} bytes in place of {size}")
        where = self.stream_offsets(name)
        for o, b in zip(where, value + bytes(size - len(value))):
            data[o] = b
        struct.pack_into("<I", data, self.entry_offsets[name] + 120, len(value))
        per_sector = self.size // 4
        chain = list(self.chain(start, self.minifat))
        keep = -(-len(value) // (1 << self.mini_shift))
        for i, sector in enumerate(chain[max(keep - 1, 0):], max(keep - 1, 0)):
            entry = self.END if i == keep - 1 else self.FREE
            at = self.offset(self.minifat_sectors[sector // per_sector]) + 4 * (sector % per_sector)
            struct.pack_into("<I", data, at, entry)


VT_I2, VT_I4, VT_LPSTR, VT_FILETIME = 2, 3, 30, 64


def read_summary(stream):
    """The summary information's properties in their order, as
    (id, type, value); strings as bytes."""
    section, = struct.unpack_from("<I", stream, 28 + 16)
    count, = struct.unpack_from("<I", stream, section + 4)
    properties = []
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind, = struct.unpack_from("<H", stream, at)
        if kind == VT_LPSTR:
            size, = struct.unpack_from("<I", stream, at + 4)
            value = stream[at + 8:at + 8 + size].rstrip(b"\0")
        elif kind == VT_I2:
            value, = struct.unpack_from("<h", stream, at + 4)
        elif kind == VT_I4:
            value, = struct.unpack_from("<i", stream, at + 4)
        elif kind == VT_FILETIME:
            value, = struct.unpack_from("<Q", stream, at + 4)
        else:
            raise ValueError(f"summary property {pid} of type {kind}")
        properties.append((pid, kind, value))
    return stream[:section], properties


def write_summary(head, properties):
    values = b""
    offsets = []
    for pid, kind, value in properties:
        offsets.append(8 + 8 * len(properties) + len(values))
        if kind == VT_LPSTR:
            text = value + b"\0"
            text += bytes(-len(text) % 4)
            values += struct.pack("<II", kind, len(value) + 1) + text
        elif kind == VT_I2:
            values += struct.pack("<Ihxx", kind, value)
        elif kind == VT_I4:
            values += struct.pack("<Ii", kind, value)
        else:
            values += struct.pack("<IQ", kind, value)
    table = b"".join(struct.pack("<II", pid, at) for (pid, _, _), at in zip(properties, offsets))
    section = struct.pack("<II", 8 + len(table) + len(values), len(properties)) + table + values
    return head + section


def patch_summary(msi, package_code, epoch, template):
    """Sets the package code, the times and the template, and writes every
    string in the summary's code page."""
    data = bytearray(msi.read_bytes())
    cfb = CompoundFile(bytes(data))
    name = "\x05SummaryInformation"
    head, properties = read_summary(bytes(data[o] for o in cfb.stream_offsets(name)))
    codepage = next(value for pid, kind, value in properties if pid == 1)
    replaced = {9: package_code.encode("ascii"), 7: template.encode("ascii"),
                12: FILETIME_1970 + epoch * 10000000, 13: FILETIME_1970 + epoch * 10000000}
    missing = set(replaced) - {pid for pid, _, _ in properties}
    if missing:
        raise ValueError(f"summary information without properties {sorted(missing)}")
    properties = [(pid, kind, replaced.get(pid, value.decode("utf-8").encode(f"cp{codepage & 0xFFFF}")
                                     if kind == VT_LPSTR else value))
                  for pid, kind, value in properties]
    cfb.replace_small_stream(data, name, write_summary(head, properties))
    msi.write_bytes(data)


def main(argv):
    out, epoch, arch, wxs, tables, files = (
        pathlib.Path(argv[1]).resolve(), int(argv[2]), argv[3], argv[4], pathlib.Path(argv[5]), argv[6:])
    product = ElementTree.parse(wxs).getroot().find(WIX + "Product")
    codepage = int(product.get("Codepage"))
    package_code = "{" + product.find(WIX + "Package").get("Id").upper() + "}"
    # Windows Installer's own names of the platforms in a template.
    template = {"x86": "Intel", "x64": "x64"}[arch] + ";" + product.get("Language")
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
        # The code page first, so that the tables after it are written in it.
        imports = ["_ForceCodepage.idt", *sorted(str(t.resolve()) for t in tables.glob("*.idt"))]
        queries += [
            # The dialogs' font, and the dialog that shows errors in place of a bare message box.
            "INSERT INTO `Property` (`Property`, `Value`) VALUES ('DefaultUIFont', 'Body')",
            "INSERT INTO `Property` (`Property`, `Value`) VALUES ('ErrorDialog', 'ErrorDlg')",
            # Once costed, so that the welcome can name the folder; not when removing.
            "INSERT INTO `InstallUISequence` (`Action`, `Condition`, `Sequence`) VALUES ('WelcomeDlg', 'NOT Installed', 1230)",
            "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('ProgressDlg', 1280)",
            "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('ExitDlg', -1)",
            "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('UserExitDlg', -2)",
            "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('FatalErrorDlg', -3)",
        ]
        subprocess.run(["msibuild", msi.name, *(a for t in imports for a in ("-i", t)),
                        *(a for q in queries for a in ("-q", q))], cwd=work, env=env, check=True)
        patch_summary(msi, package_code, epoch, template)
        shutil.copyfile(msi, out)


if __name__ == "__main__":
    main(sys.argv)
