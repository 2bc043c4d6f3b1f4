#!/usr/bin/python3
"""What the real Orca says along the keyboard path of the page, heard from
its debug log: on a private desktop (Xvfb, openbox, a session bus, the
accessibility bus), with speech through speech-dispatcher and espeak-ng into
no sound card, Orca under ru_RU.UTF-8, and the built page served on
127.0.0.1 in Debian's Chromium, a real window, its first language ru-RU.

The same path as the desktop program's (tests/a11y/OrcaE2E.py); what Orca
says is a column for each release it is known on (Orca 43 and 48), and an
Orca of another release fails at once. The program's parts are asserted;
what Chromium adds around them (the document's name and role, the frame,
section landmarks) is the browser's, heard but not held to.

    /usr/bin/python3 tests/web/OrcaWeb.py SITE_DIR

Each step waits for what Orca says, never for a fixed time. Ends with
"N passed, N failed".
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from Browser import open_page, serve  # noqa: E402
from Desktop import Desktop, Failed, Report, expect, missing_tools, poll, private_run  # noqa: E402
from Orca import Orca, Speech, contains_in_order, orca_version, settle  # noqa: E402
from Program import EXAMPLE_FREQUENCY, TITLE, WARNING_TEXT, WARNING_TITLE, example_length  # noqa: E402

LOCALE = "ru_RU.UTF-8"
OPEN_TIMEOUT = 30.0  # Chromium's first start with a fresh profile
SAY_TIMEOUT = 8.0  # Orca answers a key within a second or two

ORCA = (43, 48)
UNIT = "МГц"  # the unit box as designed
# The keyboard path, step by step: what is done, how, and what each Orca
# says, each phrase within one utterance, in this order. Chromium's entry is
# «запись» to both, and a field entered by Tab is read as one utterance with
# its selected text. The length calculated is announced through the page's
# live region while the focus stays on the button: both say it after
# «пробел», named by the label, as an utterance of its own (ANNOUNCED), every
# digit. When the message box closes, Orca 43 takes the focus that comes back
# to the button from its OK, which is gone by then, as no news and says
# nothing of it; where-am-I then reads the button.
ANNOUNCED = "Space: calculate"


def path(length):
    """The path with `length`, the example's length under ru-RU."""
    number = EXAMPLE_FREQUENCY
    return [
        # step, how, Orca 43, Orca 48
        ("type " + number, ("type", number), list(number), list(number)),
        ("Tab to Edit2", ("key", "Tab"), ["L запись"], ["L запись"]),
        ("Tab to the button", ("key", "Tab"), ["Расчитать нажимаемая кнопка"], ["Расчитать кнопка"]),
        ("Tab to the unit box", ("key", "Tab"),
         [UNIT, "выделен", UNIT + " редактируемое поле со списком", UNIT + "."],
         [UNIT + " редактируемое поле со списком " + UNIT + "."]),
        ("Shift+Tab to the button", ("key", "shift+Tab"), ["Расчитать нажимаемая кнопка"], ["Расчитать кнопка"]),
        (ANNOUNCED, ("key", "space"), ["пробел", "L " + length], ["пробел", "L " + length]),
        ("Shift+Tab to the length", ("key", "shift+Tab"),
         ["L запись " + length + " выделен"], ["L запись " + length + " выделен"]),
        ("Shift+Tab to the frequency", ("key", "shift+Tab"),
         ["f запись " + number + " выделен"], ["f запись " + number + " выделен"]),
        ("type abc", ("type", "abc"), ["a", "b", "c"], ["a", "b", "c"]),
        ("Tab to the length", ("key", "Tab"),
         ["L запись " + length + " выделен"], ["L запись " + length + " выделен"]),
        ("Tab to the button", ("key", "Tab"), ["Расчитать нажимаемая кнопка"], ["Расчитать кнопка"]),
        ("Space: the warning", ("key", "space"),
         ["тревога " + WARNING_TITLE, WARNING_TEXT, "OK нажимаемая кнопка"],
         ["тревога " + WARNING_TITLE, WARNING_TEXT, "OK кнопка"]),
        ("Enter: back to the page", ("key", "Return"), ["return"], ["return", "Расчитать кнопка"]),
        ("KP_Enter: where am I", ("key", "KP_Enter"), ["Расчитать"], ["Расчитать"]),
    ]


# What Orca says first, when the page opens in the window: the document by
# its title once Orca takes the page for loaded, or the frequency field that
# has the focus, whichever comes first (then Orca leaves out the other): a
# race of the browser's and Orca's, so either, for each Orca.
OPENING = ([[TITLE], ["f запись"]], [[TITLE], ["f запись"]])
# What Orca says when keys go to the page, not to its own commands: as it
# opens (Orca takes the focused field for the user's), or after Insert+A.
FOCUS_MODE = "Режим фокуса"


def run(site, processes, scratch):
    report = Report()
    desktop = Desktop(processes, scratch, screen="800x600x24")
    try:
        desktop.start(window_manager=True, session_bus=True, accessibility_bus=True)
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
    server, url = serve(site)
    orca = Orca(desktop)
    state = {}

    def opening():
        orca.start(env)
        since = len(orca.said())
        open_page(desktop, url, env=env)
        expect(poll(lambda: any(contains_in_order(orca.said()[since:], phrases) for phrases in OPENING[column]),
                    OPEN_TIMEOUT, 0.1), "Orca said neither of %s; it said %s" % (OPENING[column], orca.said()[since:]))
        state["heard"] = settle(lambda: orca.said()[since:])
        if FOCUS_MODE not in state["heard"]:
            # Left in browse mode, Orca would take the digits typed for its
            # own commands: its user switches to focus mode (Insert+A).
            mark = len(orca.said())
            desktop.xdotool("keydown", "Insert")
            desktop.xdotool("key", "a")
            desktop.xdotool("keyup", "Insert")
            state["heard"] += orca.wait_for([FOCUS_MODE], mark, SAY_TIMEOUT)

    def act(how):
        kind, what = how
        if kind == "key":
            desktop.xdotool("key", "--clearmodifiers", what)
        else:
            desktop.xdotool("type", "--delay", "100", what)

    def step(name, how, phrases):
        since = len(orca.said())
        act(how)
        state["heard"] = orca.wait_for(phrases, since, SAY_TIMEOUT)
        if name == ANNOUNCED:
            whole = [u for u in state["heard"] if u.rstrip(".") == phrases[-1]]
            expect(whole, "Orca did not say %r on its own" % phrases[-1])

    try:
        ok = report.run("Orca reads the page as it opens", opening)
        print("     heard: %s" % " | ".join(state.pop("heard", orca.said())), flush=True)
        for name, how, *columns in path(example_length(",")) if ok else []:
            if report.run(name, step, name, how, columns[column]):
                print("     heard: %s" % " | ".join(state.pop("heard", [])), flush=True)
    finally:
        orca.stop()
        server.shutdown()
    return report.summary()


def main():
    site = os.path.abspath(sys.argv[1])
    if missing_tools(("Xvfb", "openbox", "dbus-daemon", "dbus-send", "xdotool", "speech-dispatcher", "orca",
                      "chromium")):
        print("0 passed, 1 failed")
        return 1
    with private_run("quarterwave-web-orca-") as (processes, scratch):
        return run(site, processes, scratch)


if __name__ == "__main__":
    sys.exit(main())
