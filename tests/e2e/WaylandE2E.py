#!/usr/bin/env python3
"""The real quarterwave window under weston, a Wayland compositor, run with
its x11 backend on a private Xvfb so that the keys and clicks xdotool sends
reach the focused Wayland client. Results are read back through the
accessibility tree, the titles and app id from the client's protocol log
(WAYLAND_DEBUG), the window frames from screenshots of weston's output.

    python3 WaylandE2E.py --binary PATH [--locale C|ru_RU.UTF-8]

Needs: Xvfb, weston, Qt's Wayland plugin (qt6-wayland), xdotool, ImageMagick,
dbus-daemon, dbus-send, at-spi2-core and python3-pyatspi: run it with
/usr/bin/python3.
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import Accessibility as a11y  # noqa: E402
from Desktop import (APPEAR_TIMEOUT, STEP_TIMEOUT, Compositor, Desktop, Failed, missing_tools,  # noqa: E402
                     private_run, Report, expect, poll)
from Form import read_layout  # noqa: E402
from Program import EXAMPLE_FREQUENCY, WARNING_TEXT, WARNING_TITLE, Program, example_length  # noqa: E402

LENGTHS = {"C": example_length("."), "ru_RU.UTF-8": example_length(",")}
# A logged message: interface, object id, message, its arguments.
MESSAGE = re.compile(r"\b(\w+)\W(\d+)\.(\w+)\((.*)\)\s*$")


class WaylandProgram(Program):
    """The program as a client of weston, its protocol logged."""

    def __init__(self, compositor, binary, locale):
        super().__init__(compositor.desktop, binary, locale, env=compositor.env, leaks=False,
                         XDG_SESSION_TYPE="wayland", WAYLAND_DEBUG="1")

    def protocol(self):
        return self.stderr_text()

    def requests(self, name):
        """Arguments of each xdg_toplevel request the client sent by that
        name, in order. Only the words and numbers of a logged message are
        read: libwayland 1.21 writes ` -> xdg_toplevel@20.set_title("")`,
        1.23 `{Default Queue}  -> xdg_toplevel#20.set_title("")`. The
        request's name alone tells it from an event."""
        return [m.group(4) for m in map(MESSAGE.search, self.protocol().splitlines())
                if m and m.group(1) == "xdg_toplevel" and m.group(3) == name]


def run_checks(report, desktop, compositor, program, registry, layout, locale):
    d = desktop
    app = {}

    def window_appears():
        app["node"] = a11y.application(registry, program.process.pid, APPEAR_TIMEOUT)
        expect(app["node"], "the program never appeared on the accessibility bus")
        tops = poll(lambda: a11y.children(app["node"]), APPEAR_TIMEOUT)
        expect(len(tops) == 1, "expected one window, saw %s" % tops)
        app["main"] = tops[0]
        app["frame"] = compositor.settled_frame(APPEAR_TIMEOUT)
        expect(app["frame"], "weston shows no window of the program")
        width, height = a11y.extents(app["main"])[2:]
        expect((width, height) == layout.client, "client area %dx%d, expected %dx%d"
               % ((width, height) + layout.client))

    def title_and_app_id():
        titles = [t for t in program.requests("set_title")]
        app_ids = program.requests("set_app_id")
        expect(titles == ['""'], "xdg_toplevel.set_title sent %s, expected only \"\"" % titles)
        expect(app_ids == ['"quarterwave"'], "set_app_id sent %s" % app_ids)

    def fields():
        texts = [n for n in a11y.children(app["main"]) if a11y.role(n) == "text"]
        expect(len(texts) == 2, "expected two text fields, saw %d" % len(texts))
        return sorted(texts, key=lambda n: a11y.extents(n)[1])  # Edit1 above Edit2

    def calculation():
        # Typed straight away: the frequency field has the focus at start.
        d.xdotool("type", "--delay", "40", EXAMPLE_FREQUENCY)
        d.xdotool("key", "--delay", "40", "Tab", "Tab", "space")
        length = fields()[1]
        shown = poll(lambda: a11y.text_of(length) == LENGTHS[locale], STEP_TIMEOUT)
        expect(shown, "length field shows %r, expected %r" % (a11y.text_of(length), LENGTHS[locale]))

    def warning():
        d.xdotool("key", "--delay", "40", "shift+Tab", "shift+Tab", "ctrl+a")
        d.xdotool("type", "--delay", "40", "abc")
        d.xdotool("key", "--delay", "40", "Tab", "Tab", "space")
        boxes = poll(lambda: [t for t in a11y.children(app["node"]) if t != app["main"]],
                     STEP_TIMEOUT)
        expect(len(boxes) == 1, "expected one message window, saw %s" % boxes)
        box = boxes[0]
        seen = (a11y.role(box), a11y.name(box),
                [a11y.name(n) for n in a11y.descendants(box) if a11y.role(n) == "label" and a11y.name(n)])
        expect(seen == ("alert", WARNING_TITLE, [WARNING_TEXT]),
               "message window reads %r" % (seen,))
        titles = program.requests("set_title")
        expect('"%s"' % WARNING_TITLE in titles, "no set_title(%r) in %s" % (WARNING_TITLE, titles))
        d.xdotool("key", "Return")
        gone = poll(lambda: len(a11y.children(app["node"])) == 1, STEP_TIMEOUT)
        expect(gone, "message window still open after Return")
        length = fields()[1]
        expect(a11y.text_of(length) == LENGTHS[locale],
               "length field shows %r after the warning" % a11y.text_of(length))

    def close():
        # The box is off the accessibility bus before weston stops drawing it:
        # until the output shows the window alone again, a click there may
        # land on the box.
        alone = poll(lambda: compositor.frame() == app["frame"], STEP_TIMEOUT, 0.2)
        expect(alone, "weston's output shows %s, not the window alone at %s"
               % (compositor.frame(), app["frame"]))
        compositor.click_close(app["frame"])
        try:
            code = program.process.wait(APPEAR_TIMEOUT)
        except subprocess.TimeoutExpired:
            pointer = [l for l in program.protocol().splitlines() if re.search(r"\bwl_pointer\W\d", l)]
            raise Failed("still running %.0f s after its close button at the right of %s was clicked;"
                         " the last pointer events:\n%s"
                         % (APPEAR_TIMEOUT, app["frame"], "\n".join(pointer[-12:])))
        errors = [l for l in program.protocol().splitlines() if not l.startswith("[")]
        expect(code == 0, "exit code %d after close; stderr:\n%s" % (code, "\n".join(errors[-30:])))

    for name, check in [("window appears, client area %dx%d" % layout.client, window_appears),
                        ("empty title, app id quarterwave", title_and_app_id),
                        ("typed %s, calculated" % EXAMPLE_FREQUENCY, calculation),
                        ("typed abc: a titled warning, dismissed with Return", warning),
                        ("closed with its close button: exit code 0", close)]:
        if not report.run(name, check) and name.startswith("window"):
            return


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--locale", default="C", choices=sorted(LENGTHS))
    parser.add_argument("--layout", required=True, help="the DfmLayout tool")
    args = parser.parse_args()
    if missing_tools(("Xvfb", "weston", "xdotool", "import", "dbus-daemon", "dbus-send")):
        return 1
    if a11y.available():
        print("%s\n0 passed, 1 failed" % a11y.available())
        return 1
    layout = read_layout(args.layout)

    report = Report()
    with private_run("quarterwave-wayland-") as (processes, scratch):
        desktop = Desktop(processes, scratch)
        compositor = Compositor(desktop)

        def start():
            desktop.start(accessibility_bus=True)
            compositor.start()
        if report.run("desktop starts (Xvfb, weston, session and accessibility bus)", start):
            program = WaylandProgram(compositor, os.path.abspath(args.binary), args.locale)
            program.start()
            run_checks(report, desktop, compositor, program, a11y.connect(desktop.env), layout, args.locale)

    return report.summary()


if __name__ == "__main__":
    sys.exit(main())
