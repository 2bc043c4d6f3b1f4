#!/usr/bin/python3
"""What the real Orca says along the keyboard path, heard from its debug log:
on a private desktop (Xvfb, openbox, a session bus, the accessibility bus),
with speech through speech-dispatcher and espeak-ng into no sound card, Orca
under ru_RU.UTF-8 and the program under --locale (its decimal separator), in
both orders a user meets:

  orca-first     the screen reader runs, then the program starts;
  program-first  the program runs with accessibility off, then the screen
                 reader is switched on over its open window;
  program-first-no-bus  the same on a desktop that starts no accessibility
                 bus of its own: Orca's start brings it up.

What Orca says is a column for each release it is known on (Orca 43 and 48);
an Orca of another release fails at once.

    /usr/bin/python3 OrcaE2E.py --binary PATH --layout DFMLAYOUT [--order ORDER] [--locale C|ru_RU.UTF-8]

Each step waits for what Orca says, never for a fixed time.
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from Desktop import (Desktop, Failed, Report, expect, missing_tools, poll, private_run,  # noqa: E402
                     sanitizer_options)
from Orca import Orca, Speech, orca_version  # noqa: E402
from Form import read_layout  # noqa: E402
from Program import EXAMPLE_FREQUENCY, TITLE, WARNING_TEXT, WARNING_TITLE, example_length  # noqa: E402

LOCALE = "ru_RU.UTF-8"  # Orca's; the program's is --locale
SEPARATORS = {"C": ".", "ru_RU.UTF-8": ","}  # the program's decimal separator in each locale
SAY_TIMEOUT = 20.0  # Orca's first words about a sanitizer build's window come late
EXIT_TIMEOUT = 20.0

# What each Orca release says: the columns of path() and OPENING, picked by
# `orca --version`. Orca 48 takes its role words from AT-SPI, whose push
# button is a "button" since at-spi2-core 2.53 («кнопка», not «нажимаемая
# кнопка»); it no longer speaks a selection that no selecting key made
# (focus reads the field's selected text after its name instead), and says
# the unit box's name, role and value as one utterance.
ORCA = (43, 48)
# The keyboard path, step by step: what is done, how, and what each Orca
# says, each phrase within one utterance, in this order. A field that gets
# the focus by a key has its whole text selected: Orca 43 reads the
# selection, then the text after the field's name, Orca 48 only the latter;
# each must be the whole number. The length calculated is announced from
# Edit2 while the focus stays on the button: Orca 48 says it right after the
# key (NEXT_TO), every digit; Qt 6.4 has no announcement to send, and Orca 43
# would ignore one, so it says «пробел».
NEXT_TO = "Space: calculate"  # the step whose last two phrases are utterances in a row, the last one whole


def path(unit, length):
    """The path with `unit`, the unit box's designed item, heard in it, and
    `length`, the example's length in the program's locale."""
    number = EXAMPLE_FREQUENCY
    length_focused = ([length, "выделен", "L текст", length + " выделен"], ["L текст", length + " выделен"])
    return [
        # step, how, Orca 43, Orca 48
        ("type " + number, ("type", number), list(number), list(number)),
        ("Tab to Edit2", ("key", "Tab"), ["L текст"], ["L текст"]),
        ("Tab to the button", ("key", "Tab"), ["Расчитать нажимаемая кнопка"], ["Расчитать кнопка"]),
        ("Tab to the unit box", ("key", "Tab"),
         [unit, "выделен", unit + " редактируемое поле со списком", unit + "."],
         [unit + " редактируемое поле со списком " + unit + "."]),
        ("Shift+Tab to the button", ("key", "shift+Tab"), ["Расчитать нажимаемая кнопка"], ["Расчитать кнопка"]),
        (NEXT_TO, ("key", "space"), ["пробел"], ["пробел", length]),
        ("Shift+Tab to the length", ("key", "shift+Tab")) + length_focused,
        ("Insert+KP_Enter: read the title", ("orca", "KP_Enter"), [TITLE], [TITLE]),
        ("Shift+Tab to the frequency", ("key", "shift+Tab"),
         [number, "выделен", "f текст", number + " выделен"], ["f текст", number + " выделен"]),
        ("type abc", ("type", "abc"), ["a", "b", "c"], ["a", "b", "c"]),
        ("Tab to the length", ("key", "Tab")) + length_focused,
        ("Tab to the button", ("key", "Tab"), ["Расчитать нажимаемая кнопка"], ["Расчитать кнопка"]),
        ("Space: the warning", ("key", "space"),
         ["тревога " + WARNING_TITLE, WARNING_TEXT, "OK нажимаемая кнопка"],
         ["тревога " + WARNING_TITLE, WARNING_TEXT, "OK кнопка"]),
        ("Insert+KP_Enter: read the warning's title", ("orca", "KP_Enter"), [WARNING_TITLE], [WARNING_TITLE]),
        ("Enter: back to the window", ("key", "Return"),
         [TITLE, "Расчитать нажимаемая кнопка"], [TITLE, "Расчитать кнопка"]),
    ]


# What Orca says first about the window: when it opens, or when Orca starts over it.
OPENING = {
    # order: (Orca 43, Orca 48)
    "orca-first": ([TITLE, "f текст"], [TITLE, "f текст"]),
    "program-first": (["Чтение с экрана включено", TITLE, "f текст"],
                      ["Чтение с экрана включено", TITLE, "f текст"]),
    "program-first-no-bus": (["Чтение с экрана включено", TITLE, "f текст"],
                             ["Чтение с экрана включено", TITLE, "f текст"]),
}


def set_flags(desktop, on):
    """org.a11y.Status as the desktop sets it when its screen reader is
    switched on or off."""
    for name in ("IsEnabled", "ScreenReaderEnabled"):
        desktop.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                     "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:" + name,
                     "variant:boolean:" + ("true" if on else "false")])


def next_to(heard, phrases):
    """Whether the last phrase is an utterance of its own, right after the
    utterance that holds the one before it."""
    return any(phrases[-2] in heard[i] and heard[i + 1].rstrip(".") == phrases[-1] for i in range(len(heard) - 1))


def run(binary, order, unit, locale, processes, scratch):
    report = Report()
    desktop = Desktop(processes, scratch)
    try:
        desktop.start(window_manager=True, session_bus=True, accessibility_bus=order != "program-first-no-bus")
        env = dict(desktop.env, LANG=LOCALE, LC_ALL=LOCALE, LANGUAGE="ru")
        version = orca_version(env)
        expect(version[0] in ORCA, "Orca %d.%d: what it says is known for Orca %s only"
               % (version + (", ".join(map(str, ORCA)),)))
        Speech(desktop).start()
    except Failed as e:
        print("FAIL %s\n0 passed, 1 failed" % e)
        return 1
    column = ORCA.index(version[0])
    print("     Orca %d.%d" % version, flush=True)
    # Qt's AT-SPI adaptor holds a copy of each key event until the screen
    # reader has answered for it; one still pending when the program ends
    # (Alt+F4's own keys) is never freed. The program's own memory is checked
    # by SessionMemory, with no screen reader.
    program_env = dict(env, LANG=locale, LC_ALL=locale, QT_QPA_PLATFORM="xcb", **sanitizer_options(leaks=False))
    length = example_length(SEPARATORS[locale])
    print("     the program under %s" % locale, flush=True)
    orca = Orca(desktop)
    state = {}

    def start_program():
        state["program"] = processes.start([binary], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=open(os.path.join(scratch, "program.log"), "wb"),
                                           env=program_env)

    def shown():
        program = state["program"]
        return program.poll() is None and desktop.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)], check=False).strip()

    def opening():
        since = 0
        if order == "orca-first":
            set_flags(desktop, True)
            orca.start(env)
            since = len(orca.said())
            start_program()
        else:
            if desktop.a11y_bus:
                set_flags(desktop, False)
            start_program()
            expect(poll(shown, SAY_TIMEOUT, 0.2), "the program showed no window")
            orca.start(env)
        state["heard"] = orca.wait_for(OPENING[order][column], since, SAY_TIMEOUT)

    def act(how):
        kind, what = how
        if kind == "key":
            desktop.xdotool("key", "--clearmodifiers", what)
        elif kind == "type":
            desktop.xdotool("type", "--delay", "100", what)
        else:  # the Orca modifier (Insert on the desktop layout) held around the key
            desktop.xdotool("keydown", "Insert")
            desktop.xdotool("key", what)
            desktop.xdotool("keyup", "Insert")

    def step(name, how, phrases):
        since = len(orca.said())
        act(how)
        state["heard"] = orca.wait_for(phrases, since, SAY_TIMEOUT)
        if name == NEXT_TO and len(phrases) > 1:
            expect(next_to(state["heard"], phrases), "Orca did not say %r on its own right after %r"
                   % (phrases[-1], phrases[-2]))

    def closes():
        desktop.xdotool("key", "--clearmodifiers", "alt+F4")
        program = state["program"]
        expect(poll(lambda: program.poll() is not None, EXIT_TIMEOUT, 0.1), "the window is still open after Alt+F4")
        with open(os.path.join(scratch, "program.log"), errors="replace") as f:
            expect(program.returncode == 0, "the program exited with %s; stderr:\n%s"
                   % (program.returncode, f.read()[-3000:]))

    def said():
        return "\n     heard: %s" % " | ".join(state.pop("heard", []))

    try:
        ok = report.run("%s: Orca reads the window" % order, opening)
        print("     heard: %s" % " | ".join(state.pop("heard", orca.said())), flush=True)
        for name, how, *columns in path(unit, length) if ok else []:
            if report.run(name, step, name, how, columns[column]):
                print(said().lstrip("\n"), flush=True)
        if ok:
            report.run("Alt+F4 closes the window", closes)
    finally:
        orca.stop()
    return report.summary()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--order", choices=sorted(OPENING), default="orca-first")
    parser.add_argument("--layout", required=True, help="the DfmLayout tool")
    parser.add_argument("--locale", choices=sorted(SEPARATORS), default=LOCALE)
    args = parser.parse_args()
    if missing_tools(("Xvfb", "openbox", "dbus-daemon", "dbus-send", "xdotool", "speech-dispatcher", "orca")):
        return 1
    with private_run("quarterwave-orca-") as (processes, scratch):
        return run(os.path.abspath(args.binary), args.order, read_layout(args.layout).designed_item("ComboBox1"),
                   args.locale, processes, scratch)


if __name__ == "__main__":
    sys.exit(main())
