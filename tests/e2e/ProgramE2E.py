#!/usr/bin/env python3
"""The real quarterwave window on a private Xvfb with openbox, driven with
xdotool as a user would, read back through the clipboard, the X properties
and the accessibility tree (what a screen reader sees). The desktop is the
one of tests/harness/Desktop.py.

    python3 ProgramE2E.py --binary PATH --layout DFMLAYOUT [--locale C|ru_RU.UTF-8]

Needs: Xvfb, openbox, xdotool, xprop, xwininfo, xclip, wmctrl, dbus-daemon,
dbus-send, at-spi2-core, python3-pyatspi: run it with /usr/bin/python3.
"""

import argparse
import locale as clocale
import os
import re
import shutil
import subprocess
import sys
import tempfile
from typing import Callable, NamedTuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import Accessibility as a11y  # noqa: E402
import Desktop as harness  # noqa: E402
from Desktop import (APPEAR_TIMEOUT, STEP_TIMEOUT, Failed, Report, expect, poll, private_run,  # noqa: E402
                     sanitizer_options, unused_display)
from Clipboard import Clipboard  # noqa: E402
from Form import read_layout  # noqa: E402
from Program import (EXAMPLE_FREQUENCY, TITLE, WARNING_TEXT, WARNING_TITLE, Program, designed_controls,  # noqa: E402
                     example_length)

ICON_SIZES = [16, 24, 32, 48, 128]
# (frequency typed, length shown), in the order they are entered.
GOOD_INPUTS = {
    "C": [(EXAMPLE_FREQUENCY, example_length(".")), ("1.5", "50")],
    "ru_RU.UTF-8": [(EXAMPLE_FREQUENCY, example_length(",")), ("1,5", "50")],
}
# (frequency typed, how the user dismisses the warning).
BAD_INPUTS = {
    "C": [("abc", "Return"), ("0", "click")],
    "ru_RU.UTF-8": [("abc", "Return"), ("0", "click"), ("1.5", "space")],
}

ABSENCE_WINDOW = 1.5  # how long "nothing appears" is watched for
BOX_ASIDE = (600, 500)  # screen position clear of the main window


def decode_xprop_strings(text):
    """The quoted strings of an xprop value, its escapes undone."""
    result = []
    for quoted in re.findall(r'"((?:[^"\\]|\\.)*)"', text, re.S):
        raw = bytearray()
        i = 0
        while i < len(quoted):
            if quoted[i] == "\\" and i + 1 < len(quoted):
                octal = re.match(r"[0-7]{1,3}", quoted[i + 1:])
                if octal:
                    raw.append(int(octal.group(0), 8))
                    i += 1 + len(octal.group(0))
                    continue
                raw += quoted[i + 1].encode()
                i += 2
                continue
            raw += quoted[i].encode()
            i += 1
        result.append(raw.decode("utf-8", "replace"))
    return result


def latin1_as_utf8(found):
    """Qt under a non-UTF-8 locale such as C stores UTF-8 bytes in a STRING."""
    if found[0] != "STRING" or not isinstance(found[1], str):
        return None
    try:
        return found[1].encode("latin-1").decode("utf-8")
    except (UnicodeEncodeError, UnicodeDecodeError):
        return None


class Desktop(harness.Desktop):
    """The harness's desktop, read back as this suite reads it."""

    def property(self, window, name):
        """(type, value text) of a window property, None if it is not set."""
        out = self.xprop("-id", window, name)
        m = re.match(r"%s\(([^)]*)\)(?::| =)\s?(.*)" % re.escape(name), out, re.S)
        if not m:
            return None
        return m.group(1), m.group(2).rstrip("\n")

    def text_property(self, window, name):
        found = self.property(window, name)
        if found is None:
            return None
        strings = decode_xprop_strings(found[1])
        if not strings:  # xprop prints an empty string as nothing at all
            return found[0], "" if found[1].strip() == "" else found[1]
        return found[0], strings[0] if len(strings) == 1 else strings

    def clients(self):
        out = self.xprop("-root", "-notype", "_NET_CLIENT_LIST")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]

    def window_pid(self, window):
        m = re.search(r"= (\d+)", self.xprop("-id", str(window), "-notype", "_NET_WM_PID"))
        return int(m.group(1)) if m else None

    def active_window(self):
        m = re.search(r"0x[0-9a-fA-F]+", self.xprop("-root", "-notype", "_NET_ACTIVE_WINDOW"))
        return int(m.group(0), 16) if m else None

    def geometry(self, window):
        out = self.run(["xwininfo", "-id", str(window)])
        field = lambda label: int(re.search(r"%s:\s+(-?\d+)" % label, out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def click_at(self, x, y):
        self.xdotool("mousemove", x, y)
        self.xdotool("click", "1")


class X11Program(Program):
    """The program as a client of the X server."""

    def __init__(self, desktop, binary, locale):
        super().__init__(desktop, binary, locale)
        self.window = None

    def windows(self):
        return [w for w in self.desktop.clients()
                if self.desktop.window_pid(w) == self.process.pid]

    def wait_for_window(self):
        found = poll(lambda: self.windows() or self.process.poll() is not None,
                     APPEAR_TIMEOUT, 0.1)
        if self.process.poll() is not None:
            raise Failed("the program exited with %s before showing a window; stderr:\n%s"
                         % (self.process.returncode, self.stderr_text()))
        expect(found, "no window of the program was managed within %.0f s" % APPEAR_TIMEOUT)
        expect(len(found) == 1, "expected one window at start, saw %s" % [hex(w) for w in found])
        self.window = found[0]

    def client_origin(self):
        return self.desktop.geometry(self.window)[:2]

    def unusual_state(self):
        """A note for a failure message when the program died or its window hid."""
        code = self.process.poll()
        if code is not None:
            return "\n(the program had exited with %d; stderr:\n%s)" % (
                code, self.stderr_text()[-3000:])
        if self.window is None:
            return ""
        d = self.desktop
        state = d.property(str(self.window), "_NET_WM_STATE")
        mapped = re.search(r"Map State: (\w+)",
                           d.run(["xwininfo", "-id", str(self.window)], check=False))
        if mapped and mapped.group(1) == "IsViewable" and not (state and "HIDDEN" in state[1]):
            return ""
        return "\n(main window %s, state %s, active window %s)" % (
            mapped.group(1) if mapped else "?", state and state[1], d.active_window())


def no_display_cases():
    dead = unused_display()
    return [("DISPLAY unset", None), ("DISPLAY=%s with no server" % dead, dead)]


def no_display(binary, locale, scratch, display):
    cwd = tempfile.mkdtemp(dir=scratch)
    runtime = os.path.join(cwd, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict({"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cwd,
                "XDG_RUNTIME_DIR": runtime, "LC_ALL": locale, "LANG": locale},
               **sanitizer_options())
    if display is not None:
        env["DISPLAY"] = display
    try:
        done = subprocess.run([binary], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, env=env, cwd=cwd, timeout=60)
    except subprocess.TimeoutExpired:
        raise Failed("still running after 60 s")
    err = done.stderr.decode(errors="replace")
    lines = err.splitlines()
    seen = "exit %d, stderr %r" % (done.returncode, err)
    expect(done.returncode > 0, "expected a failure exit code (no signal); " + seen)
    expect(done.returncode != 134, "exit 134 is an abort; " + seen)
    expect(len(lines) == 1 and lines[0].strip(), "expected exactly one line on stderr; " + seen)
    cores = [f for f in os.listdir(cwd) if f.startswith("core")]
    expect(not cores, "core files left: %s" % cores)


class Check(NamedTuple):
    name: str
    run: Callable[..., None]  # a method of WindowChecks, given args
    args: tuple = ()


class WindowChecks:
    """The checks of the program's window, run in the order of the table
    below. What one check learns for a later one (the application's
    accessible object, the last length shown) is kept as an attribute."""

    def __init__(self, desktop, program, registry, clipboard, layout):
        self.d = desktop
        self.program = program
        self.registry = registry
        self.clipboard = clipboard
        self.layout = layout
        self.app = None     # the accessible application
        self.main = None    # its main window
        self.length = None  # what Edit2 showed last

    def w(self):
        return str(self.program.window)

    def client_geometry(self):
        x, y, width, height = self.d.geometry(self.program.window)
        expect((width, height) == self.layout.client,
               "client area %dx%d, expected %dx%d" % ((width, height) + self.layout.client))

    def frame_position(self):
        d, designed = self.d, self.layout.position

        def seen():
            extents = d.property(self.w(), "_NET_FRAME_EXTENTS")
            if extents is None:
                return None
            left, right, top, bottom = (int(v) for v in re.findall(r"\d+", extents[1]))
            x, y, _, _ = d.geometry(self.program.window)
            return (x - left, y - top), (left, right, top, bottom), (x, y)
        # The frame settles once openbox has placed the window.
        poll(lambda: (seen() or [None])[0] == designed, 2.0)
        last = seen()
        expect(last is not None, "no _NET_FRAME_EXTENTS on the window")
        expect(last[0] == designed, "frame top-left %s (client at %s, extents l,r,t,b %s), expected %s"
               % (last[0], last[2], last[1], designed))

    def title_empty(self):
        for name in ("WM_NAME", "_NET_WM_NAME"):
            found = self.d.text_property(self.w(), name)
            expect(found is not None, "%s is not set" % name)
            expect(found[1] == "", "%s is %r (%s), expected empty" % (name, found[1], found[0]))

    def icon_names(self):
        for name in ("WM_ICON_NAME", "_NET_WM_ICON_NAME"):
            found = self.d.text_property(self.w(), name)
            expect(found == ("UTF8_STRING", TITLE),
                   "%s is %r, expected UTF8_STRING %r" % (name, found, TITLE))

    def window_class(self):
        found = self.d.text_property(self.w(), "WM_CLASS")
        expect(found is not None and found[1] == ["quarterwave", "quarterwave"], "WM_CLASS is %r" % (found,))

    def icons(self):
        def read():
            out = self.d.run(["xprop", "-id", self.w(), "-notype", "32c", "_NET_WM_ICON"], check=False)
            values = [int(v) for v in re.findall(r"\d+", out.split("=", 1)[-1])] if "=" in out else []
            expect(values, "no _NET_WM_ICON: %r" % out[:200])
            sizes, i = [], 0
            while i + 2 <= len(values):
                width, height = values[i], values[i + 1]
                pixels = values[i + 2:i + 2 + width * height]
                expect(len(pixels) == width * height, "icon %dx%d is cut short" % (width, height))
                expect(any(p >> 24 for p in pixels), "icon %dx%d is fully transparent" % (width, height))
                sizes.append((width, height))
                i += 2 + width * height
            return sorted(sizes)
        # The sizes beyond the title bar's and the taskbar's come once the
        # window has settled.
        wanted = [(s, s) for s in ICON_SIZES]
        poll(lambda: read() == wanted, STEP_TIMEOUT)
        sizes = read()
        expect(sizes == wanted, "icon sizes %s, expected %s" % (sizes, ICON_SIZES))

    def not_resizable(self):
        hints = self.d.xprop("-id", self.w(), "WM_NORMAL_HINTS")
        size = lambda kind: re.search(r"%s size: (\d+) by (\d+)" % kind, hints)
        lo, hi = size("minimum"), size("maximum")
        expect(lo and hi, "no minimum/maximum size in WM_NORMAL_HINTS:\n" + hints)
        expect(lo.groups() == hi.groups() == tuple(str(v) for v in self.layout.client),
               "minimum %s, maximum %s, expected both %s" % (lo.groups(), hi.groups(), self.layout.client))

    def controls(self):
        self.app = a11y.application(self.registry, self.program.process.pid, APPEAR_TIMEOUT)
        expect(self.app, "the program never appeared on the accessibility bus")
        tops = a11y.children(self.app)
        client = self.d.geometry(self.program.window)
        main = [t for t in tops if a11y.extents(t) == client]
        expect(main, "no accessible window at the client rectangle %s: %s"
               % (client, [a11y.describe(t) for t in tops]))
        self.main = main[0]
        seen = []
        for child in a11y.children(self.main):
            role, name, (x, y, width, height) = a11y.describe(child)
            seen.append((role, name, (x - client[0], y - client[1], width, height)))
        expected = [(role, name, tuple(self.layout.controls[control]))
                    for control, role, name, _ in designed_controls(self.layout)]
        expect(sorted(seen) == sorted(expected),
               "controls seen:\n%s\nexpected:\n%s" % ("\n".join(map(str, sorted(seen))),
                                                       "\n".join(map(str, sorted(expected)))))

    def unit_choices(self):
        expect(self.main is not None, "controls were not found")
        combo = [c for c in a11y.children(self.main) if a11y.role(c) == "combo box"][0]
        items, editable = [], False
        for node in a11y.descendants(combo):
            role = a11y.role(node)
            if role == "list item":
                items.append(a11y.name(node))
            editable = editable or role == "text"
        designed = self.layout.items["ComboBox1"]
        expect(items == designed, "unit items %s, expected the form file's %s" % (items, designed))
        expect(editable, "the unit box has no text field of its own (not editable)")

    def click_control(self, control):
        self.d.click_at(*self.layout.controls[control].centre(self.program.client_origin()))

    def read_field(self, control):
        self.clipboard.plant_sentinel()
        self.click_control(control)
        self.d.xdotool("key", "ctrl+a", "ctrl+c")
        return self.clipboard.wait_for_copy()

    def enter_frequency(self, text):
        self.click_control("Edit1")
        self.d.xdotool("key", "ctrl+a", "BackSpace")
        if text:
            self.d.xdotool("type", "--delay", "30", text)

    def new_windows(self, known):
        return [x for x in self.program.windows() if x not in known]

    def calculation(self, typed, shown, at_start, by_keyboard=False):
        d = self.d
        if at_start:
            # Typed without a click: the frequency field must have the focus.
            active = poll(lambda: d.active_window() == self.program.window, STEP_TIMEOUT)
            expect(active, "the window never became active (active: %s)" % d.active_window())
            d.xdotool("type", "--delay", "30", typed)
        else:
            self.enter_frequency(typed)
        if by_keyboard:
            # Past the unit box to the button, pressed with the space bar.
            d.xdotool("key", "Tab", "Tab", "space")
        else:
            self.click_control("Button1")
        got = self.length = self.read_field("Edit2")
        if got != shown:
            raise Failed("length field shows %r, expected %r; frequency field holds %r"
                         % (got, shown, self.read_field("Edit1")))

    def box_reads(self, buttons):
        """(role, title, texts, button captions) of the box; the buttons'
        screen rectangles go into buttons by caption."""
        for top in a11y.children(self.app):
            if top == self.main:
                continue
            texts, captions = [], []
            for node in a11y.descendants(top):
                role, name = a11y.role(node), a11y.name(node)
                if role == "label" and name:
                    texts.append(name)
                elif role == "push button":
                    captions.append(name)
                    buttons[name] = a11y.extents(node)
            return a11y.role(top), a11y.name(top), texts, captions
        return None

    def warning(self, typed, dismissal):
        d, program = self.d, self.program
        expect(self.length is not None, "no earlier result to keep")
        known = program.windows()
        self.enter_frequency(typed)
        self.click_control("Button1")
        found = poll(lambda: self.new_windows(known), STEP_TIMEOUT)
        expect(found, "no message window appeared within %.0f s for %r" % (STEP_TIMEOUT, typed))
        expect(len(found) == 1, "several new windows: %s" % found)
        box = str(found[0])
        try:
            got = d.text_property(box, "_NET_WM_NAME")
            expect(got is not None and got[1] == WARNING_TITLE,
                   "message window _NET_WM_NAME is %r, expected %r" % (got, WARNING_TITLE))
            legacy = d.text_property(box, "WM_NAME")
            expect(legacy is not None and WARNING_TITLE in (legacy[1], latin1_as_utf8(legacy)),
                   "message window WM_NAME is %r, expected %r" % (legacy, WARNING_TITLE))
            modal = d.property(box, "_NET_WM_STATE")
            expect(modal and "_NET_WM_STATE_MODAL" in modal[1],
                   "message window is not modal: _NET_WM_STATE %r" % (modal,))
            owner = d.property(box, "WM_TRANSIENT_FOR")
            expect(owner and int(re.search(r"0x[0-9a-fA-F]+", owner[1]).group(0), 16)
                   == program.window, "message window is transient for %r" % (owner,))
            # Dragged aside, as a user would, so that the main window is in reach.
            d.xdotool("windowmove", box, *BOX_ASIDE)
            moved = poll(lambda: d.geometry(found[0])[0] >= BOX_ASIDE[0], STEP_TIMEOUT)
            expect(moved, "could not move the message window aside: %s" % (d.geometry(found[0]),))

            buttons = {}
            expected = ("alert", WARNING_TITLE, [WARNING_TEXT], ["OK"])
            poll(lambda: self.box_reads(buttons) == expected, STEP_TIMEOUT, tolerate=True)
            seen = self.box_reads(buttons)
            expect(seen == expected, "message box reads (role, title, texts, buttons) %r, "
                   "expected %r" % (seen, expected))

            # Keys for the blocked main window must not reach it (checked below).
            self.click_control("Edit1")
            d.xdotool("type", "9")
            d.run(["wmctrl", "-i", "-a", box])
            expect(poll(lambda: d.active_window() == found[0], STEP_TIMEOUT),
                   "the message window does not take the focus back (active: %s)" % d.active_window())
            if dismissal == "click":
                x, y, width, height = buttons["OK"]
                d.click_at(x + width // 2, y + height // 2)
            else:
                d.xdotool("key", dismissal)
            gone = poll(lambda: found[0] not in d.clients(), STEP_TIMEOUT)
            expect(gone, "message window still open after %s" % dismissal)
        finally:
            if found[0] in d.clients():
                d.run(["wmctrl", "-i", "-c", box], check=False)
                poll(lambda: found[0] not in d.clients(), STEP_TIMEOUT)
        got = self.read_field("Edit2")
        expect(got == self.length, "length field shows %r after the warning, expected the earlier %r"
               % (got, self.length))
        kept = self.read_field("Edit1")
        expect(kept == typed, "frequency field holds %r after the warning, expected %r" % (kept, typed))

    def empty_frequency(self):
        d = self.d
        expect(self.length is not None, "no earlier result to keep")
        known = self.program.windows()
        self.enter_frequency("")
        self.click_control("Button1")
        appeared = poll(lambda: self.new_windows(known), ABSENCE_WINDOW)
        for stray in appeared:
            d.run(["wmctrl", "-i", "-c", str(stray)], check=False)
        expect(not appeared, "a window appeared: %s" % [
            (hex(x), d.text_property(str(x), "_NET_WM_NAME")) for x in appeared])
        got = self.read_field("Edit2")
        expect(got == self.length, "length field shows %r, expected the earlier %r" % (got, self.length))

    def close(self):
        program = self.program
        self.d.run(["wmctrl", "-i", "-c", self.w()])
        try:
            code = program.process.wait(APPEAR_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failed("still running %.0f s after WM_DELETE_WINDOW" % APPEAR_TIMEOUT)
        how = ("killed by signal %d" % -code) if code < 0 else "exit code %d" % code
        expect(code == 0, "%s after close; stderr:\n%s" % (how, program.stderr_text()[-3000:]))


def window_checks(locale, layout):
    """The table, in the order the checks run: a row's checks may rely on
    what the rows above it found or typed."""
    rows = [
        Check("client area is %dx%d" % layout.client, WindowChecks.client_geometry),
        Check("frame top-left is %d,%d" % layout.position, WindowChecks.frame_position),
        Check("title is empty", WindowChecks.title_empty),
        Check("icon names", WindowChecks.icon_names),
        Check("WM_CLASS", WindowChecks.window_class),
        Check("icon sizes", WindowChecks.icons),
        Check("minimum = maximum size", WindowChecks.not_resizable),
        Check("controls, their texts and rectangles", WindowChecks.controls),
        Check("unit choices", WindowChecks.unit_choices),
    ]
    for row, (typed, shown) in enumerate(GOOD_INPUTS[locale]):
        rows.append(Check("typed %r%s, calculated: %r" % (typed, " at start" if row == 0 else "", shown),
                          WindowChecks.calculation, (typed, shown, row == 0)))
    typed, shown = GOOD_INPUTS[locale][0]
    rows.append(Check("typed %r, Tab, Tab, space, calculated: %r" % (typed, shown),
                      WindowChecks.calculation, (typed, shown, False, True)))
    for typed, dismissal in BAD_INPUTS[locale]:
        rows.append(Check("typed %r: warning, dismissed with %s, fields kept" % (typed, dismissal),
                          WindowChecks.warning, (typed, dismissal)))
    rows.append(Check("empty frequency: nothing happens", WindowChecks.empty_frequency))
    rows.append(Check("closed through the window manager: exit code 0", WindowChecks.close))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--locale", default="C", choices=sorted(GOOD_INPUTS))
    parser.add_argument("--layout", required=True, help="the DfmLayout tool")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    locale = args.locale

    if harness.missing_tools(("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "xclip", "wmctrl",
                 "dbus-daemon", "dbus-send")):
        return 1
    if a11y.available():
        print("%s\n0 passed, 1 failed" % a11y.available())
        return 1
    layout = read_layout(args.layout)

    try:
        clocale.setlocale(clocale.LC_ALL, locale)
        clocale.setlocale(clocale.LC_ALL, "C")
    except clocale.Error:
        print("locale %s is not installed" % locale)
        print("0 passed, 1 failed")
        return 1

    report = Report()
    with private_run("quarterwave-e2e-") as (processes, scratch):
        for name, display in no_display_cases():
            report.run("no display: " + name, no_display, binary, locale, scratch, display)

        desktop = Desktop(processes, scratch)
        shots = []

        def screenshot(_message):
            if desktop.display and len(shots) < 3 and shutil.which("import"):
                path = os.path.abspath("ProgramE2E-%s-%d.png" % (locale, len(shots) + 1))
                desktop.screenshot(path)
                shots.append(path)
                print("     screen saved: %s" % path, flush=True)
        harness.on_expect_failure = screenshot

        if report.run("desktop starts (Xvfb, openbox, session and accessibility bus)",
                      lambda: desktop.start(window_manager=True, accessibility_bus=True)):
            program = X11Program(desktop, binary, locale)
            program.start()

            report.context = program.unusual_state
            if report.run("program shows its window", program.wait_for_window):
                clipboard = Clipboard(desktop.processes, desktop.env)
                checks = WindowChecks(desktop, program, a11y.connect(desktop.env), clipboard, layout)
                for check in window_checks(locale, layout):
                    report.run(check.name, check.run, checks, *check.args)

    return report.summary()


if __name__ == "__main__":
    sys.exit(main())
