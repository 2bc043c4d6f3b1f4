#!/usr/bin/env python3
"""Takes docs/screenshot.png: the release build after "145" МГц under a
Russian locale, framed by openbox with no title text, as the window's empty
caption shows on Windows (openbox would otherwise print "Unnamed Window").

    python3 scripts/screenshot.py [OUTPUT]   # after: cmake --build build/release
"""

import os
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "harness"))
from Desktop import Desktop, expect, poll, private_run  # noqa: E402

# The title bar's layout without its label: icon, iconify, maximise, close.
OPENBOX_RC = """<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><titleLayout>NIMC</titleLayout></theme>
</openbox_config>
"""


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "docs", "screenshot.png")
    name = open(os.path.join(root, "build", "release", "ProgramName")).read().strip()
    binary = os.path.join(root, "build", "release", "app", name)
    with private_run("quarterwave-screenshot-") as (processes, scratch):
        desktop = Desktop(processes, scratch, screen="800x600x24")
        os.makedirs(os.path.join(scratch, "config", "openbox"))
        with open(os.path.join(scratch, "config", "openbox", "rc.xml"), "w") as rc:
            rc.write(OPENBOX_RC)
        desktop.start(window_manager=True)
        processes.start([binary], env=dict(desktop.env, LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8"))
        found = poll(lambda: desktop.run(["xdotool", "search", "--onlyvisible", "--class", name],
                                         check=False).split(), 30)
        expect(found, "the window did not appear")
        window = found[0]
        extents = poll(lambda: desktop.xprop("-id", window, "_NET_FRAME_EXTENTS").partition("=")[2], 10)
        left, right, top, bottom = (int(v) for v in extents.split(","))
        info = dict(line.strip().split(": ", 1) for line in desktop.run(["xwininfo", "-id", window])
                    .splitlines() if ": " in line)
        x, y = int(info["Absolute upper-left X"].strip()), int(info["Absolute upper-left Y"].strip())
        w, h = int(info["Width"]), int(info["Height"])
        desktop.xdotool("windowfocus", "--sync", window)
        desktop.xdotool("type", "--delay", "30", "145")
        desktop.xdotool("mousemove", x + 80, y + 68, "click", "1")  # the middle of Button1
        desktop.xdotool("mousemove", 790, 590)
        time.sleep(0.5)  # the length's repaint; nothing here tells when it is done
        shot = os.path.join(scratch, "root.png")
        desktop.screenshot(shot)
        crop = "%dx%d+%d+%d" % (w + left + right, h + top + bottom, x - left, y - top)
        desktop.run(["convert", shot, "-crop", crop, "+repage", "-strip", output])
    print(output)


if __name__ == "__main__":
    main()
