#!/usr/bin/env python3
"""Which display the real program starts on, as a table: each row is an
environment, the exit code, and the first line of standard error. A live X
server (the suite's Xvfb) and a live Wayland compositor (weston on it) are
there for the rows that name them, beside names where nothing listens.

    python3 StartupE2E.py --binary PATH

A row that starts shows its window on the platform the row names; it is
then closed as a user would (WM_DELETE_WINDOW on X11, the close button of
the title bar on Wayland) and must exit 0. Needs what WaylandE2E.py needs,
and python3-xlib.
"""

import argparse
import os
import subprocess
import sys
from typing import Dict, NamedTuple, Optional

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from Desktop import (APPEAR_TIMEOUT, STEP_TIMEOUT, Compositor, Desktop, Failed, missing_tools,  # noqa: E402
                     private_run, Report, expect, poll, sanitizer_options, unused_display)
from Form import read_layout  # noqa: E402
import Desktop as harness  # noqa: E402

PREFIX = "quarterwave: cannot open the display: "
DEAD_WAYLAND = "quarterwave-nobody"


class Row(NamedTuple):
    # "X" and "WL" stand for the live displays, "DEADX" and DEAD_WAYLAND
    # for names where nothing listens.
    settings: Dict[str, str]
    code: int
    first_line: str      # of stderr; "" for none
    shows_on: Optional[str] = None  # "x11" or "wayland" where a window shows
    scale: Optional[int] = None     # the client area checked at the designed size times this


ROWS = [
    Row({}, 1, PREFIX + "no X server at DISPLAY="),
    Row({"DISPLAY": "DEADX"}, 1, PREFIX + "no X server at DISPLAY=DEADX"),
    Row({"DISPLAY": "X"}, 0, "", "x11", 1),
    # Qt 6.4 goes to Wayland wherever a Wayland session shows, X or not.
    Row({"WAYLAND_DISPLAY": "WL"}, 0, "", "wayland"),
    Row({"WAYLAND_DISPLAY": "WL", "DISPLAY": "X"}, 0, "", "wayland"),
    Row({"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "WL", "DISPLAY": "DEADX"}, 0, "", "wayland"),
    # ... and on to X11 when no compositor answers.
    Row({"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": DEAD_WAYLAND, "DISPLAY": "X"}, 0, "", "x11", 1),
    Row({"XDG_SESSION_TYPE": "wayland"}, 1,
        PREFIX + "no Wayland compositor at WAYLAND_DISPLAY=wayland-0, no X server at DISPLAY="),
    # A platform named in QT_QPA_PLATFORM is the only one Qt tries.
    Row({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": DEAD_WAYLAND, "DISPLAY": "X"}, 1,
        PREFIX + "no Wayland compositor at WAYLAND_DISPLAY=" + DEAD_WAYLAND),
    Row({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "WL"}, 0, "", "wayland"),
    Row({"QT_QPA_PLATFORM": "xcb", "WAYLAND_DISPLAY": "WL"}, 1, PREFIX + "no X server at DISPLAY="),
    # HiDPI: the whole form at twice the size, nothing clipped.
    Row({"DISPLAY": "X", "QT_SCALE_FACTOR": "2"}, 0, "", "x11", 2),
]


class XWindows:
    """The program's windows on the X server, and WM_DELETE_WINDOW to close one."""

    def __init__(self, display):
        from Xlib import display as xdisplay
        self.d = xdisplay.Display(display)

    def of(self, pid):
        from Xlib import X, Xatom
        wm_pid = self.d.intern_atom("_NET_WM_PID")
        found = []

        def walk(window):
            for child in window.query_tree().children:
                prop = child.get_full_property(wm_pid, Xatom.CARDINAL)
                if prop and prop.value[0] == pid and child.get_attributes().map_state == X.IsViewable:
                    found.append(child)
                walk(child)
        walk(self.d.screen().root)
        return found

    def size(self, window):
        geometry = window.get_geometry()
        return geometry.width, geometry.height

    def button_inside(self, window, button, scale):
        """The button at rectangle button (as designed) whole inside the
        client area: its frame's bottom edge drawn, plain window face below
        it. "" when it is; otherwise what was read there instead."""
        from Xlib import X
        width, height = self.size(window)
        root = self.d.screen().root
        at = root.translate_coords(window, 0, 0)
        # With no window manager the window stays where the form puts it,
        # at its designed place scaled, and hangs over the screen's lower edge.
        screen = root.get_geometry()
        height = min(height, screen.height - at.y)
        raw = root.get_image(at.x, at.y, width, height, X.ZPixmap, 0xFFFFFFFF).data
        grey = lambda x, y: sum(raw[(y * width + x) * 4:(y * width + x) * 4 + 3]) // 3
        left, top, w, h = button.scaled(scale)
        face = grey(width - 2, height - 2)
        edge = min(grey(left + w // 2, y) for y in range(top + h - 3 * scale, top + h))
        below = {grey(x, y) for x in range(left, left + w) for y in range(top + h + scale, height - 1)}
        if edge < face - 20 and below == {face}:
            return ""
        return ("bottom edge %d against the face's %d, below it %s; %dx%d of the window at %d,%d on screen"
                % (edge, face, sorted(below)[:8], width, height, at.x, at.y))

    def close(self, window):
        from Xlib import X
        from Xlib.protocol import event
        protocols = self.d.intern_atom("WM_PROTOCOLS")
        delete = self.d.intern_atom("WM_DELETE_WINDOW")
        window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                              data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        self.d.flush()


def run_row(desktop, compositor, x, binary, dead_x, layout, row):
    settings, code, first_line, where = row.settings, row.code, row.first_line, row.shows_on
    size = row.scale and tuple(v * row.scale for v in layout.client)
    names = {"X": desktop.display, "DEADX": dead_x, "WL": compositor.socket}
    env = {"PATH": desktop.env["PATH"], "HOME": desktop.scratch,
           "XDG_RUNTIME_DIR": desktop.runtime_dir, "LC_ALL": "C", "LANG": "C",
           **sanitizer_options(leaks=False)}
    env.update({k: names.get(v, v) for k, v in settings.items()})
    compositor.take_baseline()
    stderr_path = os.path.join(desktop.scratch, "row.stderr")
    with open(stderr_path, "wb") as stderr:
        process = desktop.processes.start([binary], stdin=subprocess.DEVNULL,
                                          stdout=subprocess.DEVNULL, stderr=stderr, env=env,
                                          cwd=desktop.scratch)
    try:
        def err():
            with open(stderr_path, "rb") as f:
                return f.read().decode(errors="replace")

        def seen():
            return "exit %s, stderr %r" % (process.poll(), err()[:2000])

        if where is None:
            try:
                process.wait(APPEAR_TIMEOUT * 2)
            except subprocess.TimeoutExpired:
                raise Failed("still running; " + seen())
        else:
            def shown():
                if process.poll() is not None:
                    return "exited"
                # weston's output is itself a window of this X server, so an
                # X11 window over it changes its pixels too: look at X after
                # the screenshot, so one mapped before it is always seen.
                on_wayland = compositor.frame()
                on_x = x.of(process.pid)
                if on_x or on_wayland:
                    return ("x11", on_x) if on_x else ("wayland", on_wayland)
                return None
            found = poll(shown, APPEAR_TIMEOUT, 0.2)
            expect(found and found != "exited", "no window; " + seen())
            expect(found[0] == where, "the window shows on %s, expected %s" % (found[0], where))
            if where == "x11":
                window = found[1][0]
                if size:
                    got = x.size(window)
                    expect(got == size, "client area %dx%d, expected %dx%d" % (got + size))
                    # Judged once drawn: a slow program (under emulation) maps
                    # its window a while before its first paint.
                    # Each reading kept, so that a failure says what it saw.
                    readings = []

                    def whole():
                        readings.append(x.button_inside(window, layout.controls["Button1"], row.scale))
                        return not readings[-1]
                    drawn = poll(whole, STEP_TIMEOUT, 0.1)
                    expect(drawn, "Button1 is cut off: %s (%d readings, the first: %s)"
                           % (readings[-1], len(readings), readings[0]))
                x.close(window)
            else:
                # Once it has settled: the close button at the right of its title bar.
                frame = compositor.settled_frame(STEP_TIMEOUT)
                expect(frame, "the window on weston's output never settled")
                compositor.click_close(frame)
            try:
                process.wait(APPEAR_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failed("still running after it was closed; " + seen())
        lines = err().splitlines()
        expect(process.returncode == code, "exit %d, expected %d; %s" % (process.returncode, code, seen()))
        got = lines[0] if lines else ""
        expected = first_line.replace("DEADX", dead_x)
        expect(got == expected, "first line of stderr %r, expected %r" % (got, expected))
        expect(len(lines) <= 1, "more than one line on stderr: %r" % lines)
    finally:
        desktop.processes.stop(process)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--layout", required=True, help="the DfmLayout tool")
    args = parser.parse_args()
    if missing_tools(("Xvfb", "weston", "xdotool", "import")):
        return 1
    layout = read_layout(args.layout)

    report = Report()
    with private_run("quarterwave-startup-") as (processes, scratch):
        desktop = Desktop(processes, scratch)
        shots = []

        # The screen as the failed check saw it, into the working folder.
        def screenshot(_message):
            if desktop.display and len(shots) < 3:
                path = os.path.abspath("StartupE2E-%d.png" % (len(shots) + 1))
                desktop.screenshot(path)
                shots.append(path)
                print("     screen saved: %s" % path, flush=True)
        harness.on_expect_failure = screenshot
        compositor = Compositor(desktop)
        state = {}

        def start():
            desktop.start()
            compositor.start()
            state["x"] = XWindows(desktop.display)
        if report.run("displays start (Xvfb, weston on it)", start):
            dead_x = unused_display()
            for row in ROWS:
                size = row.scale and " %dx%d" % tuple(v * row.scale for v in layout.client)
                name = "%s: %s" % (" ".join("%s=%s" % kv for kv in row.settings.items()) or "nothing set",
                                   "exit %d" % row.code if row.shows_on is None else
                                   "window on %s%s, exit 0" % (row.shows_on, size or ""))
                report.run(name, run_row, desktop, compositor, state["x"],
                           os.path.abspath(args.binary), dead_x, layout, row)

    return report.summary()


if __name__ == "__main__":
    sys.exit(main())
