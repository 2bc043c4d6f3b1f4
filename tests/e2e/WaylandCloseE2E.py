#!/usr/bin/env python3
"""Closing the window ends the program on Wayland, also while the CPU it
runs on is busy. The program shares one CPU with a busy loop, and is opened
and closed with the close button of its title bar, time after time, under
weston on a private Xvfb; each time it must exit 0 soon after the click.

    python3 WaylandCloseE2E.py --binary PATH [--times N]

A busy CPU is what lets a toolkit's threads race while they stop: a race
there leaves the process running, with no window, for good. Needs Xvfb,
weston, Qt's Wayland plugin, xdotool and ImageMagick. Standard library only.
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from Desktop import (APPEAR_TIMEOUT, Compositor, Desktop, Failed, missing_tools, private_run, Report,  # noqa: E402
                     expect, sanitizer_options)

# Far longer than a close takes on a busy CPU (well under a second here).
EXIT_TIMEOUT = 20.0


def threads_of(pid):
    names = []
    for task in sorted(os.listdir("/proc/%d/task" % pid)):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                names.append(f.read().strip())
        except OSError:
            pass
    return names


def open_and_close(desktop, compositor, binary, pin):
    compositor.take_baseline()
    env = dict(compositor.env, LC_ALL="C", LANG="C", QT_QPA_PLATFORM="wayland",
               **sanitizer_options(leaks=False))
    with open(os.path.join(desktop.scratch, "program.stderr"), "wb") as stderr:
        process = desktop.processes.start([binary], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=stderr, env=env, cwd=desktop.scratch, preexec_fn=pin)
    try:
        frame = compositor.settled_frame(APPEAR_TIMEOUT)
        expect(frame, "no window on weston's output")
        compositor.click_close(frame)
        try:
            code = process.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failed("still running %.0f s after its close button at the right of %s was clicked;"
                         " its threads: %s" % (EXIT_TIMEOUT, frame, threads_of(process.pid)))
        expect(code == 0, "exit code %d after close" % code)
    finally:
        desktop.processes.stop(process)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--times", type=int, default=8)
    args = parser.parse_args()
    if missing_tools(("Xvfb", "weston", "xdotool", "import")):
        return 1

    report = Report()
    with private_run("quarterwave-wayland-close-") as (processes, scratch):
        desktop = Desktop(processes, scratch)
        compositor = Compositor(desktop)

        def start():
            desktop.start()
            compositor.start()
        if report.run("desktop starts (Xvfb, weston)", start):
            cpu = max(os.sched_getaffinity(0))

            def pin():
                os.sched_setaffinity(0, {cpu})
            processes.start([sys.executable, "-c", "while True: pass"], preexec_fn=pin)
            for attempt in range(1, args.times + 1):
                name = "opened and closed on a busy CPU, time %d of %d: exit code 0" % (attempt, args.times)
                if not report.run(name, open_and_close, desktop, compositor, os.path.abspath(args.binary), pin):
                    break

    return report.summary()


if __name__ == "__main__":
    sys.exit(main())
