#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on its contents.

Usage: release-zip.py OUT.zip SOURCE_DATE_EPOCH NAME=FILE...

Entries are stored in the order given, all under the time SOURCE_DATE_EPOCH
names (zip keeps local time with 2 s steps and nothing before 1980), with
fixed permissions and no host-specific extra fields, which zip(1) would add
(UID/GID, extended timestamps).
"""
import sys
import time
import zipfile


def main(argv):
    out, epoch, members = argv[1], int(argv[2]), argv[3:]
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(out, "w") as archive:
        for member in members:
            name, path = member.split("=", 1)
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
            with open(path, "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv)
