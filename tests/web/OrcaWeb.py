#!/usr/bin/python3
"""What the real Orca says along the keyboard path of the page, heard from
its debug log: on a private desktop (Xvfb, openbox, a session bus, the
accessibility bus), with speech through speech-dispatcher and espeak-ng into
no sound card, Orca under ru_RU.UTF-8, and the built page served on
127.0.0.1 in Debian's Chromium, a real window, its first language ru-RU.

The same path as the desktop program's (tests/a11y/OrcaE2E.py); what Orca
says is a column for each release it is known on (Orca 43 and 48), and an
Orca of another release fails at once. The program's parts are asserted;
what Chromium and Orca's web support add around them (the window named by
the address, the loading messages, the landmark, the browse and focus modes)
is theirs, heard but not held to.

    /usr/bin/python3 tests/web/OrcaWeb.py SITE_DIR

Each step waits for what Orca says, never for a fixed time. Ends with
"N passed, N failed".
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from Browser import open_page, serve  # noqa: E402
from Desktop import Desktop, Failed, Report, expect, missing_tools, poll, private_run  # noqa: E402
from Orca import Orca, Speech, orca_version, settle  # noqa: E402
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
        ("Insert+KP_Enter: read the title", ("orca", "KP_Enter"), [TITLE], [TITLE]),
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
        ("KP_Enter: where am I", ("key", "KP_Enter"), ["Расчитать нажимаемая кнопка"], ["Расчитать кнопка"]),
    ]


# What Orca says first, when the page opens: the window, «… рамка». What
# follows is a race of the browser's and Orca's: the window is named by the
# address until the page sets its title; Orca may say that the page has
# loaded, the document's title, the focused frequency field and its focus
# mode, or (Orca 48 at times) none of it. The title is asked for as the next
# step, and the mode set as its user sets it.
OPENING = "рамка"
QUIET = 1.5  # the end of what Orca says as the page loads
# What Orca says when keys go to the page, not to its own commands, and when
# they go to its commands (typed digits would move by headings).
FOCUS_MODE = "Режим фокуса"
BROWSE_MODE = "Режим чтения"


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
        orca.wait_for([OPENING], since, OPEN_TIMEOUT)
        state["heard"] = settle(lambda: orca.said()[since:], quiet=QUIET, timeout=OPEN_TIMEOUT)
        # Not in focus mode as far as Orca has said, its user switches it
        # there (Insert+A toggles the mode).
        for presses in range(3):
            modes = [u for u in orca.said()[since:] if u.startswith((FOCUS_MODE, BROWSE_MODE))]
            if modes and modes[-1].startswith(FOCUS_MODE):
                return
            if presses == 2:
                break
            mark = len(orca.said())
            orca_key("a")
            expect(poll(lambda: any(u.startswith((FOCUS_MODE, BROWSE_MODE)) for u in orca.said()[mark:]),
                        SAY_TIMEOUT, 0.1), "Orca said no mode after Insert+A: %s" % orca.said()[mark:])
            state["heard"] = settle(lambda: orca.said()[since:])
        raise Failed("Orca did not go into focus mode: %s" % orca.said()[since:])

    def orca_key(key):
        desktop.xdotool("keydown", "Insert")
        desktop.xdotool("key", key)
        desktop.xdotool("keyup", "Insert")

    def act(how):
        kind, what = how
        if kind == "key":
            desktop.xdotool("key", "--clearmodifiers", what)
        elif kind == "type":
            desktop.xdotool("type", "--delay", "100", what)
        else:  # the Orca modifier (Insert on the desktop layout) held around the key
            orca_key(what)

    def step(name, how, phrases):
        since = len(orca.said())
        act(how)
        state["heard"] = orca.wait_for(phrases, since, SAY_TIMEOUT)
        if name == ANNOUNCED:
            whole = [u for u in state["heard"] if u.rstrip(".") == phrases[-1]]
            expect(whole, "Orca did not say %r on its own" % phrases[-1])

    try:
        ok = report.run("Orca finds the page's window, in focus mode", opening)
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
