#!/usr/bin/python3
"""The real quarterwave window as a screen reader reads it: through AT-SPI
alone, on a private Xvfb, inside its own session bus.

    python3 AccessibilityTree.py --binary PATH --layout DFMLAYOUT [--locale C|ru_RU.UTF-8]

Needs: Xvfb, dbus-daemon, xdotool, at-spi2-core, python3-pyatspi (a package of the
system's interpreter: run this with /usr/bin/python3).

The script starts Xvfb and a session bus (tests/harness/Desktop.py) and then
itself again on them; that inner run starts the program and does the
reading. Everything the session bus starts on its own comes back to the
outer run, which ends it.
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import Accessibility as a11y  # noqa: E402
from Accessibility import action, extents, role, states, text_of  # noqa: E402
from Desktop import (Desktop, Failed, Report, expect, missing_tools, poll, private_run,  # noqa: E402
                     sanitizer_options, stop_process)
from Form import read_layout  # noqa: E402
from Program import (EXAMPLE_FREQUENCY, TITLE, WARNING_TEXT, WARNING_TITLE, designed_controls,  # noqa: E402
                     example_length)

# What Edit2 shows, per locale: for the worked example in the designed unit,
# and for the same frequency in кГц, the unit picked through its item.
SEPARATORS = {"C": ".", "ru_RU.UTF-8": ","}
KILOHERTZ = "кГц"
KILOHERTZ_LENGTH = "517.241379310345"


# The keyboard walk through the tab order, both ways round: (key, the control
# that has the focus then). Where a text field gets the focus by a key, its
# whole text is selected, and a screen reader reads it from its attribute runs.
WALK = [("Tab", "Edit2"), ("Tab", "Button1"), ("Tab", "ComboBox1"), ("Tab", "Edit1"),
        ("shift+Tab", "ComboBox1"), ("shift+Tab", "Button1"), ("shift+Tab", "Edit2"),
        ("shift+Tab", "Edit1")]

# Whether the toolkit announces a length it writes (object:announcement), by
# its release: Qt 6.4 has no announcement, Qt 6.8 sends one per calculation.
ANNOUNCES = {(6, 4): False, (6, 8): True}
QUIET = 0.5  # s with no second announcement, for the first to be the only one
ANNOUNCE_TIMEOUT = 2.0  # s: sent as the button's press is handled, before its reply

APPEAR_TIMEOUT = 60.0  # a sanitizer build starts slowly
STEP_TIMEOUT = 10.0
WHOLE_RUN_TIMEOUT = 150.0


# ---------------------------------------------------------------- inner run

def inner(binary, layout_tool, locale):
    # Qt joins the accessibility bus only if it already runs: asking for the
    # desktop starts it.
    desktop = a11y.connect()
    from gi.repository import Gio, GLib
    import pyatspi
    layout = read_layout(layout_tool)
    designed_unit = layout.designed_item("ComboBox1")
    report = Report()
    # Listening before the program starts, as a screen reader already
    # running would: the toolkit sends only what someone has asked for.
    announced = []
    pyatspi.Registry.registerEventListener(
        lambda event: announced.append((role(event.source), event.source.name, event.any_data)),
        "object:announcement")
    context = GLib.MainContext.default()

    def heard():
        """The announcements so far, once the events waiting are handled."""
        while context.pending():
            context.iteration(False)
        return list(announced)
    env = {k: v for k, v in os.environ.items()
           if k in ("PATH", "HOME", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                    "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")}
    env.update(LC_ALL=locale, LANG=locale, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    stderr = tempfile.TemporaryFile()
    program = subprocess.Popen([binary], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=stderr, env=env)
    state = {}

    def desktop_run(argv):
        done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                              timeout=STEP_TIMEOUT)
        return done.stdout.decode(errors="replace").strip() if done.returncode == 0 else ""

    def stderr_tail():
        stderr.seek(0)
        return stderr.read().decode(errors="replace")[-2000:]

    def tops():
        return a11y.children(state["app"])

    def appears():
        state["app"] = poll(lambda: program.poll() is None and a11y.application(desktop, program.pid, 0),
                            APPEAR_TIMEOUT, 0.2, tolerate=True)
        expect(program.poll() is None, "the program exited with %s; stderr:\n%s"
               % (program.returncode, stderr_tail()))
        expect(state["app"], "the program never appeared on the accessibility bus")
        windows = poll(lambda: [t for t in tops() if "showing" in states(t)], STEP_TIMEOUT, tolerate=True)
        expect(windows and len(windows) == 1, "expected one window, saw %s"
               % [(role(t), t.name) for t in tops()])
        state["window"] = windows[0]

    def window_name():
        window = state["window"]
        expect(window.name == TITLE, "window name %r, expected %r" % (window.name, TITLE))

    # Orca reads the title (Insert+KP_Enter) only of a frame.
    def window_role():
        window = state["window"]
        expect(role(window) == "frame", "the window's role is %r, expected 'frame'" % role(window))

    def edit_part(control):
        node = state[control]
        if role(node) == "text":
            return node
        parts = pyatspi.findAllDescendants(node, lambda n: role(n) == "text")
        expect(len(parts) == 1, "%s holds %d text parts" % (control, len(parts)))
        return parts[0]

    def spoken_text(node):
        """The text as Orca puts it together: its attribute runs walked from
        offset 0, each next one from the end of the last, then joined."""
        text = node.queryText()
        count = text.characterCount
        runs, offset = [], 0
        while offset < count:
            _, start, end = text.getAttributeRun(offset, False)
            runs.append((start, end))
            offset = max(end, offset + 1)
        joined = text.getText(runs[0][0], runs[-1][1]) if runs else ""
        return runs, joined

    def focus_window():
        windows = poll(lambda: desktop_run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)]),
                       STEP_TIMEOUT)
        expect(windows, "no X window of the program")
        desktop_run(["xdotool", "windowfocus", "--sync", windows.split()[0]])
        edit1 = state["Edit1"]
        expect(edit1.queryComponent().grabFocus(), "Edit1 refused the focus")
        expect(poll(lambda: "focused" in states(edit1), STEP_TIMEOUT, tolerate=True), "Edit1 never got the focus")

    def walk_step(key, control):
        desktop_run(["xdotool", "key", "--clearmodifiers", key])
        node = state[control]
        expect(poll(lambda: "focused" in states(node) or
                    (role(node) == "combo box" and "focused" in states(edit_part(control))), STEP_TIMEOUT,
                    tolerate=True),
               "%s does not have the focus after %s" % (control, key))
        if control == "Button1":
            return
        part = edit_part(control)
        whole = text_of(part)
        expect(len(whole) > 1, "%s holds %r, too short to show a lost character" % (control, whole))
        runs, joined = spoken_text(part)
        texts = part.queryText()
        selections = [texts.getSelection(i)[:2] for i in range(texts.getNSelections())]
        seen = (joined, selections)
        expect(seen == (whole, [(0, len(whole))]),
               "%s holds %r; read from its attribute runs %s as %r, selection %s; expected the whole "
               "text selected, %s" % (control, whole, runs, joined, selections, [(0, len(whole))]))

    def joins_later():
        """A screen reader switched on while the program runs finds it."""
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def flags(on):
            for name in ("IsEnabled", "ScreenReaderEnabled"):
                bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                              GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", on))),
                              None, Gio.DBusCallFlags.NONE, a11y.CALL_TIMEOUT_MS, None)

        flags(False)
        later_env = {k: v for k, v in env.items() if k != "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"}
        later = subprocess.Popen([binary], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=later_env)
        try:
            # Up and showing before the flags turn on: a program that reads
            # them only at start must not be let off by a late start.
            shown = poll(lambda: later.poll() is None and desktop_run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(later.pid)]), APPEAR_TIMEOUT, 0.2)
            expect(shown, "the second program never showed its window (exit %s)" % later.poll())
            flags(True)
            found = a11y.application(desktop, later.pid, 2 * STEP_TIMEOUT)
            expect(found, "the program started before the flags turned on is not on the accessibility bus")
        finally:
            stop_process(later, STEP_TIMEOUT)

    def controls():
        window = state["window"]
        wx, wy = extents(window)[:2]
        found = {}
        for child in window:
            x, y, w, h = extents(child)
            found[(x - wx, y - wy, w, h)] = child
        by_control = {}
        for control, _, _, _ in designed_controls(layout):
            rect = tuple(layout.controls[control])
            expect(rect in found, "nothing at %s for %s; the window holds %s"
                   % (rect, control, sorted((r, role(c), c.name) for r, c in found.items())))
            by_control[control] = found[rect]
        rect_of = {extents(node): control for control, node in by_control.items()}
        problems = []
        for control, want_role, want_name, labelled_by in designed_controls(layout):
            node = by_control[control]
            relations = {}
            for relation in node.getRelationSet():
                targets = [rect_of.get(extents(relation.getTarget(i)), "?")
                           for i in range(relation.getNTargets())]
                relations.setdefault(relation.getRelationType(), []).extend(targets)
            seen = (role(node), node.name, relations.get(pyatspi.RELATION_LABELLED_BY, [None])[0])
            if seen != (want_role, want_name, labelled_by):
                problems.append("%s reads (role, name, labelled by) %r, expected %r"
                                % (control, seen, (want_role, want_name, labelled_by)))
            if labelled_by is not None:
                label_for = [rect_of.get(extents(r.getTarget(i)), "?")
                             for r in by_control[labelled_by].getRelationSet()
                             if r.getRelationType() == pyatspi.RELATION_LABEL_FOR
                             for i in range(r.getNTargets())]
                if label_for != [control]:
                    problems.append("%s is the label for %s, expected %s"
                                    % (labelled_by, label_for, control))
        expect(not problems, "\n".join(problems))
        state.update(by_control)
        combo = by_control["ComboBox1"]
        items = [n for n in pyatspi.findAllDescendants(combo, lambda n: role(n) == "list item")]
        expect([i.name for i in items] == layout.items["ComboBox1"], "unit items %s, expected the form file's %s"
               % ([i.name for i in items], layout.items["ComboBox1"]))
        state["items"] = {i.name: i for i in items}

    def pick_unit(unit):
        combo = state["ComboBox1"]
        action(state["items"][unit], "Toggle")
        expect(poll(lambda: combo.name == unit, STEP_TIMEOUT, tolerate=True),
               "the unit box reads %r after its item %r was toggled" % (combo.name, unit))

    def announces():
        version = state["app"].get_toolkit_version()
        release = tuple(int(part) for part in version.split(".")[:2])
        expect(release in ANNOUNCES, "Qt %s: what it announces is known for Qt %s only"
               % (version, ", ".join("%d.%d" % r for r in ANNOUNCES)))
        return ANNOUNCES[release]

    def quiet_announcements(since):
        """What was announced after the first `since`, once nothing more has
        come for QUIET seconds."""
        seen = heard()[since:]
        while poll(lambda: len(heard()) > since + len(seen), QUIET, 0.05):
            seen = heard()[since:]
        return seen

    def calculate(frequency, unit):
        edit1, edit2 = state["Edit1"], state["Edit2"]
        if state["ComboBox1"].name != unit:
            pick_unit(unit)
        expect(edit1.queryEditableText().setTextContents(frequency), "Edit1 refused its text")
        expect(text_of(edit1) == frequency, "Edit1 holds %r, expected %r" % (text_of(edit1), frequency))
        separator = SEPARATORS[locale]
        want = example_length(separator) if unit == designed_unit else KILOHERTZ_LENGTH.replace(".", separator)
        since = len(heard())
        action(state["Button1"], "Press")
        # The same length again is news too, announced as the first time.
        poll(lambda: text_of(edit2) == want, STEP_TIMEOUT, tolerate=True)
        if announces():
            poll(lambda: len(heard()) > since, ANNOUNCE_TIMEOUT, 0.05)
        expect(text_of(edit2) == want, "Edit2 reads %r for %s %s, expected %r"
               % (text_of(edit2), frequency, unit, want))
        said = quiet_announcements(since)
        expected = [("text", "L", want)] if announces() else []
        expect(said == expected, "announced (role, name, text) %s, expected %s" % (said, expected))

    def message_box():
        edit1, edit2 = state["Edit1"], state["Edit2"]
        kept = text_of(edit2)
        since = len(heard())
        expect(edit1.queryEditableText().setTextContents("abc"), "Edit1 refused its text")
        action(state["Button1"], "Press")
        alerts = poll(lambda: [t for t in tops() if role(t) == "alert" and "showing" in states(t)],
                      STEP_TIMEOUT, tolerate=True)
        expect(alerts and len(alerts) == 1, "expected one alert, the application holds %s"
               % [(role(t), t.name) for t in tops()])
        alert = alerts[0]
        try:
            texts = [n.name for n in pyatspi.findAllDescendants(alert, lambda n: role(n) == "label") if n.name]
            buttons = pyatspi.findAllDescendants(alert, lambda n: role(n) == "push button")
            seen = (alert.name, texts, [b.name for b in buttons])
            expect(seen == (WARNING_TITLE, [WARNING_TEXT], ["OK"]),
                   "the alert reads (name, texts, buttons) %r" % (seen,))
            expect(poll(lambda: "focused" in states(buttons[0]), STEP_TIMEOUT, tolerate=True),
                   "OK is not focused: %s" % sorted(states(buttons[0])))
            action(buttons[0], "Press")
            gone = poll(lambda: not [t for t in tops() if role(t) == "alert" and "showing" in states(t)],
                        STEP_TIMEOUT, tolerate=True)
            expect(gone, "the alert is still shown after OK")
        except Exception:
            os.kill(program.pid, signal.SIGTERM)  # a box left open would hold the run
            raise
        expect(text_of(edit2) == kept, "Edit2 reads %r after the alert, expected the earlier %r"
               % (text_of(edit2), kept))
        expect(text_of(edit1) == "abc", "Edit1 reads %r after the alert" % text_of(edit1))
        said = quiet_announcements(since)
        expect(not said, "announced %s for a failed calculation; the box speaks for itself" % said)

    try:
        if report.run("the window appears on the accessibility bus", appears):
            report.run("the window is named %r" % TITLE, window_name)
            report.run("the window is a frame", window_role)
            if report.run("controls: role, name, labelled by", controls):
                example = EXAMPLE_FREQUENCY
                report.run("calculation: %s %s" % (example, designed_unit), calculate, example, designed_unit)
                report.run("calculation: %s %s, the unit picked through its item" % (example, KILOHERTZ),
                           calculate, example, KILOHERTZ)
                report.run("calculation: back to %s" % designed_unit, calculate, example, designed_unit)
                report.run("calculation: the same again", calculate, example, designed_unit)
                report.run("message box read and dismissed", message_box)
                report.run("a calculation after the box", calculate, example, KILOHERTZ)
                if report.run("the window takes the keyboard", focus_window):
                    for key, control in WALK:
                        read = "" if control == "Button1" else ": its text read whole and selected"
                        report.run("%s to %s%s" % (key, control, read), walk_step, key, control)
        report.run("found by a screen reader switched on later", joins_later)
    finally:
        stop_process(program, STEP_TIMEOUT)
    return report.summary()


# ---------------------------------------------------------------- outer run

def outer(args):
    if missing_tools(("Xvfb", "dbus-daemon", "xdotool")):
        return 1
    if a11y.available():
        print("%s for %s\n0 passed, 1 failed" % (a11y.available(), sys.executable))
        return 1

    with private_run("quarterwave-a11y-") as (processes, scratch):
        desktop = Desktop(processes, scratch)
        try:
            desktop.start(session_bus=True)
        except Failed as e:
            print("FAIL %s\n0 passed, 1 failed" % e)
            return 1
        env = dict(desktop.env, PYTHONIOENCODING="utf-8", **sanitizer_options())
        session = processes.start([sys.executable, os.path.abspath(__file__),
                                   "--inner", "--binary", args.binary, "--layout", args.layout,
                                   "--locale", args.locale],
                                  env=env, stderr=subprocess.PIPE, stdout=None)
        try:
            _, err = session.communicate(timeout=WHOLE_RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            session.kill()
            _, err = session.communicate()
            print("FAIL the run took longer than %.0f s\n0 passed, 1 failed" % WHOLE_RUN_TIMEOUT)
            return 1
        if session.returncode != 0:
            # Bus and toolkit chatter is only worth reading when something failed.
            sys.stdout.write(err.decode(errors="replace")[-4000:])
        return session.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--locale", default="C", choices=sorted(SEPARATORS))
    parser.add_argument("--layout", required=True, help="the DfmLayout tool")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.binary = os.path.abspath(args.binary)
    return inner(args.binary, args.layout, args.locale) if args.inner else outer(args)


if __name__ == "__main__":
    sys.exit(main())
