#!/usr/bin/env python3
"""The real quarterwave window on a private Xvfb with openbox, driven with
xdotool as a user would, read back through the clipboard, the X properties
and the accessibility tree (what a screen reader sees). The desktop is the
one of tests/harness/Desktop.py.

    python3 ProgramE2E.py --binary PATH [--locale C|ru_RU.UTF-8]

Needs: Xvfb, openbox, xdotool, xprop, xwininfo, xclip, wmctrl, dbus-daemon,
dbus-send, at-spi2-core. Standard library only.
"""

import argparse
import locale as clocale
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import Desktop as harness  # noqa: E402
from Desktop import Failed, Report, expect, poll, private_run, sanitizer_options  # noqa: E402

WINDOW_ICON_NAME = "Расчет длинны антены"
WARNING_TITLE = "Внимание!!!"
WARNING_TEXT = "Проверте правильность данных"
CLIENT_SIZE = (160, 88)
FRAME_POSITION = (321, 299)
ICON_SIZES = [16, 24, 32, 48, 128]

# Client-area rectangles (x, y, w, h).
FREQUENCY = (20, 4, 69, 21)
LENGTH = (20, 28, 69, 21)
BUTTON = (12, 56, 137, 25)
UNITS = (92, 4, 57, 21)
# (accessible role, accessible name, rectangle) of each control on the form.
CONTROLS = [
    ("label", "f", (8, 4, 6, 22)),
    ("label", "L", (4, 28, 12, 22)),
    ("text", "f", FREQUENCY),
    ("text", "L", LENGTH),
    ("push button", "Расчитать", BUTTON),
    ("combo box", "МГц", UNITS),
]
UNIT_ITEMS = ["кГц", "МГц"]

# (frequency typed, length shown), in the order they are entered.
GOOD_INPUTS = {
    "C": [("145", "0.517241379310345"), ("1.5", "50")],
    "ru_RU.UTF-8": [("145", "0,517241379310345"), ("1,5", "50")],
}
# (frequency typed, how the user dismisses the warning).
BAD_INPUTS = {
    "C": [("abc", "Return"), ("0", "click")],
    "ru_RU.UTF-8": [("abc", "Return"), ("0", "click"), ("1.5", "space")],
}

APPEAR_TIMEOUT = 30.0  # a sanitizer build starts slowly
STEP_TIMEOUT = 10.0
ABSENCE_WINDOW = 1.5  # how long "nothing appears" is watched for
BOX_ASIDE = (600, 500)  # screen position clear of the main window
SENTINEL = "\u2063clipboard-not-written\u2063"


def centre(origin, rect):
    return origin[0] + rect[0] + rect[2] // 2, origin[1] + rect[1] + rect[3] // 2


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


class Clipboard:
    """Whatever a Ctrl+C put there, told apart from a Ctrl+C that copied
    nothing (an empty field leaves the clipboard as it was)."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.holder = None

    def plant_sentinel(self):
        self.release()
        self.holder = self.desktop.processes.start(
            ["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.desktop.env)
        self.holder.stdin.write(SENTINEL.encode())
        self.holder.stdin.close()
        expect(poll(lambda: self.read() == SENTINEL, STEP_TIMEOUT),
               "could not put a marker on the clipboard")

    def read(self):
        return self.desktop.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                check=False)

    def wait_for_copy(self):
        """The copied text, or None if nothing replaced the marker."""
        text = poll(lambda: (lambda t: t if t != SENTINEL else None)(self.read()), 5.0)
        self.release()
        return text

    def release(self):
        if self.holder is not None:
            self.desktop.processes.forget(self.holder)
            self.holder = None


class Accessibility:
    """The AT-SPI tree over dbus-send, as a screen reader reads it."""

    ACCESSIBLE = "org.a11y.atspi.Accessible"

    def __init__(self, desktop):
        self.desktop = desktop

    def call(self, dest, path, method, *args):
        out = self.desktop.run(["dbus-send", "--bus=" + self.desktop.a11y_bus, "--print-reply",
                                "--dest=" + dest, path, method] + list(args))
        return out.split("\n", 1)[1] if "\n" in out else ""

    def children(self, node):
        reply = self.call(node[0], node[1], self.ACCESSIBLE + ".GetChildren")
        return re.findall(r'string "(.*)"\s*object path "(.*)"', reply)

    def role(self, node):
        return re.findall(r'string "(.*)"', self.call(node[0], node[1],
                                                      self.ACCESSIBLE + ".GetRoleName"))[0]

    def name(self, node):
        reply = self.call(node[0], node[1], "org.freedesktop.DBus.Properties.Get",
                          "string:" + self.ACCESSIBLE, "string:Name")
        return re.findall(r'string "(.*)"', reply)[0]

    def extents(self, node):
        """Screen rectangle (x, y, w, h)."""
        reply = self.call(node[0], node[1], "org.a11y.atspi.Component.GetExtents", "uint32:0")
        return tuple(int(v) for v in re.findall(r"int32 (-?\d+)", reply))

    def describe(self, node):
        return self.role(node), self.name(node), self.extents(node)

    def application(self, pid):
        def find():
            root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
            for app in self.children(root):
                reply = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                  "string:" + app[0])
                if re.search(r"uint32 %d\b" % pid, reply):
                    return app
            return None
        return poll(find, APPEAR_TIMEOUT, 0.2)

    def descendants(self, node):
        for child in self.children(node):
            yield child
            yield from self.descendants(child)


class Program:
    def __init__(self, desktop, binary, locale):
        self.desktop = desktop
        self.binary = binary
        self.locale = locale
        self.stderr_path = os.path.join(desktop.scratch, "program.stderr")
        self.process = None
        self.window = None

    def start(self):
        env = dict(self.desktop.env, LC_ALL=self.locale, LANG=self.locale,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **sanitizer_options())
        self.stderr = open(self.stderr_path, "wb")
        self.process = self.desktop.processes.start(
            [self.binary], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self.stderr, env=env, cwd=self.desktop.scratch)

    def stderr_text(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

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
    free = next(n for n in range(4000 + os.getpid() % 1000, 65535)
                if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                and not os.path.exists("/tmp/.X%d-lock" % n))
    return [("DISPLAY unset", None), ("DISPLAY=:%d with no server" % free, ":%d" % free)]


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


def run_window_checks(report, desktop, program, a11y, clipboard, locale):
    d = desktop
    w = lambda: str(program.window)

    def client_geometry():
        x, y, width, height = d.geometry(program.window)
        expect((width, height) == CLIENT_SIZE,
               "client area %dx%d, expected %dx%d" % ((width, height) + CLIENT_SIZE))

    def frame_position():
        def seen():
            extents = d.property(w(), "_NET_FRAME_EXTENTS")
            if extents is None:
                return None
            left, right, top, bottom = (int(v) for v in re.findall(r"\d+", extents[1]))
            x, y, _, _ = d.geometry(program.window)
            return (x - left, y - top), (left, right, top, bottom), (x, y)
        # The frame settles once openbox has placed the window.
        poll(lambda: (seen() or [None])[0] == FRAME_POSITION, 2.0)
        last = seen()
        expect(last is not None, "no _NET_FRAME_EXTENTS on the window")
        expect(last[0] == FRAME_POSITION,
               "frame top-left %s (client at %s, extents l,r,t,b %s), expected %s"
               % (last[0], last[2], last[1], FRAME_POSITION))

    def title_empty():
        for name in ("WM_NAME", "_NET_WM_NAME"):
            found = d.text_property(w(), name)
            expect(found is not None, "%s is not set" % name)
            expect(found[1] == "", "%s is %r (%s), expected empty" % (name, found[1], found[0]))

    def icon_names():
        for name in ("WM_ICON_NAME", "_NET_WM_ICON_NAME"):
            found = d.text_property(w(), name)
            expect(found == ("UTF8_STRING", WINDOW_ICON_NAME),
                   "%s is %r, expected UTF8_STRING %r" % (name, found, WINDOW_ICON_NAME))

    def window_class():
        found = d.text_property(w(), "WM_CLASS")
        expect(found is not None and found[1] == ["quarterwave", "quarterwave"],
               "WM_CLASS is %r" % (found,))

    def icons():
        out = d.run(["xprop", "-id", w(), "-notype", "32c", "_NET_WM_ICON"], check=False)
        values = [int(v) for v in re.findall(r"\d+", out.split("=", 1)[-1])] if "=" in out else []
        expect(values, "no _NET_WM_ICON: %r" % out[:200])
        sizes, i = [], 0
        while i + 2 <= len(values):
            width, height = values[i], values[i + 1]
            pixels = values[i + 2:i + 2 + width * height]
            expect(len(pixels) == width * height, "icon %dx%d is cut short" % (width, height))
            expect(any(p >> 24 for p in pixels),
                   "icon %dx%d is fully transparent" % (width, height))
            sizes.append((width, height))
            i += 2 + width * height
        expect(sorted(sizes) == [(s, s) for s in ICON_SIZES],
               "icon sizes %s, expected %s" % (sizes, ICON_SIZES))

    def not_resizable():
        hints = d.xprop("-id", w(), "WM_NORMAL_HINTS")
        size = lambda kind: re.search(r"%s size: (\d+) by (\d+)" % kind, hints)
        lo, hi = size("minimum"), size("maximum")
        expect(lo and hi, "no minimum/maximum size in WM_NORMAL_HINTS:\n" + hints)
        expect(lo.groups() == hi.groups() == tuple(str(v) for v in CLIENT_SIZE),
               "minimum %s, maximum %s, expected both %s"
               % (lo.groups(), hi.groups(), CLIENT_SIZE))

    app = {}

    def controls():
        app["node"] = a11y.application(program.process.pid)
        expect(app["node"], "the program never appeared on the accessibility bus")
        tops = a11y.children(app["node"])
        client = d.geometry(program.window)
        main = [t for t in tops if a11y.extents(t) == client]
        expect(main, "no accessible window at the client rectangle %s: %s"
               % (client, [a11y.describe(t) for t in tops]))
        app["main"] = main[0]
        seen = []
        for child in a11y.children(main[0]):
            role, name, (x, y, width, height) = a11y.describe(child)
            seen.append((role, name, (x - client[0], y - client[1], width, height)))
        expect(sorted(seen) == sorted(CONTROLS),
               "controls seen:\n%s\nexpected:\n%s" % ("\n".join(map(str, sorted(seen))),
                                                       "\n".join(map(str, sorted(CONTROLS)))))

    def unit_choices():
        expect("main" in app, "controls were not found")
        combo = [c for c in a11y.children(app["main"]) if a11y.role(c) == "combo box"][0]
        items, editable = [], False
        for node in a11y.descendants(combo):
            role = a11y.role(node)
            if role == "list item":
                items.append(a11y.name(node))
            editable = editable or role == "text"
        expect(items == UNIT_ITEMS, "unit items %s, expected %s" % (items, UNIT_ITEMS))
        expect(editable, "the unit box has no text field of its own (not editable)")

    for name, check in [("client area is %dx%d" % CLIENT_SIZE, client_geometry),
                        ("frame top-left is %d,%d" % FRAME_POSITION, frame_position),
                        ("title is empty", title_empty),
                        ("icon names", icon_names),
                        ("WM_CLASS", window_class),
                        ("icon sizes", icons),
                        ("minimum = maximum size", not_resizable),
                        ("controls, their texts and rectangles", controls),
                        ("unit choices", unit_choices)]:
        report.run(name, check)

    def read_field(rect):
        clipboard.plant_sentinel()
        d.click_at(*centre(program.client_origin(), rect))
        d.xdotool("key", "ctrl+a", "ctrl+c")
        return clipboard.wait_for_copy()

    def enter_frequency(text):
        d.click_at(*centre(program.client_origin(), FREQUENCY))
        d.xdotool("key", "ctrl+a", "BackSpace")
        if text:
            d.xdotool("type", "--delay", "30", text)

    def press_calculate():
        d.click_at(*centre(program.client_origin(), BUTTON))

    def new_windows(known):
        return [x for x in program.windows() if x not in known]

    state = {}

    def calculation(typed, shown, at_start):
        if at_start:
            # Typed without a click: the frequency field must have the focus.
            active = poll(lambda: d.active_window() == program.window, STEP_TIMEOUT)
            expect(active, "the window never became active (active: %s)" % d.active_window())
            d.xdotool("type", "--delay", "30", typed)
        else:
            enter_frequency(typed)
        press_calculate()
        got = state["length"] = read_field(LENGTH)
        if got != shown:
            raise Failed("length field shows %r, expected %r; frequency field holds %r"
                         % (got, shown, read_field(FREQUENCY)))

    def warning(typed, dismissal):
        expect("length" in state, "no earlier result to keep")
        known = program.windows()
        enter_frequency(typed)
        press_calculate()
        found = poll(lambda: new_windows(known), STEP_TIMEOUT)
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

            def reads():
                """(role, title, texts, button captions) of the box."""
                for top in a11y.children(app["node"]):
                    if top == app.get("main"):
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
            expected = ("alert message", WARNING_TITLE, [WARNING_TEXT], ["OK"])
            poll(lambda: reads() == expected, STEP_TIMEOUT)
            seen = reads()
            expect(seen == expected, "message box reads (role, title, texts, buttons) %r, "
                   "expected %r" % (seen, expected))

            # Keys for the blocked main window must not reach it (checked below).
            d.click_at(*centre(program.client_origin(), FREQUENCY))
            d.xdotool("type", "9")
            d.run(["wmctrl", "-i", "-a", box])
            expect(poll(lambda: d.active_window() == found[0], STEP_TIMEOUT),
                   "the message window does not take the focus back (active: %s)"
                   % d.active_window())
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
        got = read_field(LENGTH)
        expect(got == state["length"],
               "length field shows %r after the warning, expected the earlier %r"
               % (got, state["length"]))
        kept = read_field(FREQUENCY)
        expect(kept == typed, "frequency field holds %r after the warning, expected %r"
               % (kept, typed))

    def empty_frequency():
        expect("length" in state, "no earlier result to keep")
        known = program.windows()
        enter_frequency("")
        press_calculate()
        appeared = poll(lambda: new_windows(known), ABSENCE_WINDOW)
        for stray in appeared:
            d.run(["wmctrl", "-i", "-c", str(stray)], check=False)
        expect(not appeared, "a window appeared: %s" % [
            (hex(x), d.text_property(str(x), "_NET_WM_NAME")) for x in appeared])
        got = read_field(LENGTH)
        expect(got == state["length"], "length field shows %r, expected the earlier %r"
               % (got, state["length"]))

    for row, (typed, shown) in enumerate(GOOD_INPUTS[locale]):
        report.run("typed %r%s, calculated: %r" % (typed, " at start" if row == 0 else "", shown),
                   calculation, typed, shown, row == 0)
    for typed, dismissal in BAD_INPUTS[locale]:
        report.run("typed %r: warning, dismissed with %s, fields kept" % (typed, dismissal),
                   warning, typed, dismissal)
    report.run("empty frequency: nothing happens", empty_frequency)

    def close():
        d.run(["wmctrl", "-i", "-c", w()])
        try:
            code = program.process.wait(APPEAR_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failed("still running %.0f s after WM_DELETE_WINDOW" % APPEAR_TIMEOUT)
        how = ("killed by signal %d" % -code) if code < 0 else "exit code %d" % code
        expect(code == 0, "%s after close; stderr:\n%s" % (how, program.stderr_text()[-3000:]))

    report.run("closed through the window manager: exit code 0", close)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--locale", default="C", choices=sorted(GOOD_INPUTS))
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    locale = args.locale

    if harness.missing_tools(("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "xclip", "wmctrl",
                 "dbus-daemon", "dbus-send")):
        return 1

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
            program = Program(desktop, binary, locale)
            program.start()

            report.context = program.unusual_state
            if report.run("program shows its window", program.wait_for_window):
                run_window_checks(report, desktop, program, Accessibility(desktop),
                                  Clipboard(desktop), locale)

    return report.summary()


if __name__ == "__main__":
    sys.exit(main())
