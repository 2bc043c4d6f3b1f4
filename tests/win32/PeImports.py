#!/usr/bin/env python3
"""Prints what a Windows program imports, one "dll function" a line (the DLL
in lower case, "#N" for an import by ordinal), read from its import and
delay-import directories as the PE format lays them out, so that the answer
does not depend on one objdump's way of printing them."""
import struct
import sys


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        coff = pe + 4
        sections = self.u16(coff + 2)
        optional_size = self.u16(coff + 16)
        optional = coff + 20
        magic = self.u16(optional)
        if magic == 0x10B:
            self.thunk_size, directories = 4, optional + 96
        elif magic == 0x20B:
            self.thunk_size, directories = 8, optional + 112
        else:
            raise ValueError("unknown optional header magic %#x" % magic)
        self.directory_count = self.u32(directories - 4)
        self.directories = directories
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            at = table + 40 * i
            virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw, raw_size))

    def u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def directory(self, index):
        if index >= self.directory_count:
            return 0, 0
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def offset(self, rva):
        for address, size, raw, raw_size in self.sections:
            if address <= rva < address + size:
                if rva - address >= raw_size:
                    raise ValueError("RVA %#x lies in no file data" % rva)
                return raw + rva - address
        raise ValueError("RVA %#x lies in no section" % rva)

    def string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def names(self, table_rva):
        """The functions of one import lookup table."""
        at = self.offset(table_rva)
        ordinal_flag = 1 << (8 * self.thunk_size - 1)
        while True:
            entry = int.from_bytes(self.data[at:at + self.thunk_size], "little")
            if entry == 0:
                return
            if entry & ordinal_flag:
                yield "#%d" % (entry & 0xFFFF)
            else:
                yield self.string((entry & 0x7FFFFFFF) + 2)  # past the hint
            at += self.thunk_size

    def imports(self):
        rva, size = self.directory(1)
        if rva and size:
            at = self.offset(rva)
            while True:
                lookup, _, _, name, first_thunk = struct.unpack_from("<IIIII", self.data, at)
                if not (lookup or name or first_thunk):
                    break
                dll = self.string(name).lower()
                for function in self.names(lookup or first_thunk):
                    yield dll, function
                at += 20
        rva, size = self.directory(13)
        if rva and size:
            at = self.offset(rva)
            while True:
                fields = struct.unpack_from("<8I", self.data, at)
                if not any(fields):
                    break
                dll = self.string(fields[1]).lower()
                for function in self.names(fields[4]):
                    yield dll, function
                at += 32


def main():
    if len(sys.argv) != 2:
        print("usage: PeImports.py EXE", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        image = Image(f.read())
    for dll, function in image.imports():
        print(dll, function)
    return 0


if __name__ == "__main__":
    sys.exit(main())
