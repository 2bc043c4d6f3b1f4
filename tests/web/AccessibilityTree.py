"""The page as a screen reader finds it: Debian's Chromium on a private
desktop with the accessibility bus, read through AT-SPI as Orca reads it.
The names and roles are the desktop program's (README, With a screen
reader); a calculation is done through the accessibility interface alone,
and its length is announced in a polite live region.

    /usr/bin/python3 tests/web/AccessibilityTree.py SITE_DIR

SITE_DIR holds the built page. Ends with "N passed, N failed".
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

import Accessibility  # noqa: E402
from Accessibility import action, descendants, name, role, text_of  # noqa: E402
from Browser import open_page, serve  # noqa: E402
from Desktop import Desktop, Report, expect, missing_tools, poll, private_run  # noqa: E402

TIMEOUT = 30.0


def find(app, wanted_role, wanted_name=None):
    for node in descendants(app):
        if role(node) == wanted_role and (wanted_name is None or name(node) == wanted_name):
            return node
    return None


def press(button):
    """The button's default action, whatever Chromium calls it."""
    a = button.queryAction()
    names = [a.getName(i) for i in range(a.nActions)]
    for wanted in ("press", "click", "activate"):
        if wanted in names:
            return action(button, wanted)
    expect(False, "%r has no press action, only %s" % (name(button), names))


def main(site):
    problem = missing_tools(["Xvfb", "dbus-daemon", "chromium"]) or Accessibility.available()
    if problem:
        print("FAIL the desktop: %s" % problem)
        print("0 passed, 1 failed")
        return 1
    report = Report()
    server, url = serve(site)
    with private_run("quarterwave-web-a11y-") as (processes, scratch):
        desktop = Desktop(processes, scratch, screen="800x600x24")
        desktop.start(window_manager=True, accessibility_bus=True)
        open_page(desktop, url, env=dict(desktop.env, LANG="ru_RU.UTF-8"))
        registry = Accessibility.connect(desktop.env)

        def the_page():
            for app in registry:
                if app is None:
                    continue
                document = find(app, "document web", "Расчет длинны антены")
                if document is not None and find(document, "push button", "Расчитать") is not None:
                    return document
            return None

        document = poll(the_page, TIMEOUT, 0.5, tolerate=True)
        if document is None and os.environ.get("QW_A11Y_DEBUG"):
            for app in registry:
                if app is not None:
                    print(role(app), repr(name(app)), [(role(n), name(n)) for n in list(descendants(app))[:40]])
        if document is None:
            report.fail("the page on AT-SPI", "no document «Расчет длинны антены» with its button within %.0f s"
                        % TIMEOUT)
            return report.summary()

        def names_and_roles():
            expected = [("entry", "f"), ("entry", "L"), ("push button", "Расчитать"), ("combo box", "МГц")]
            found = {(role(n), name(n)) for n in descendants(document)}
            missing = [pair for pair in expected if pair not in found]
            expect(not missing, "not on AT-SPI: %s; found %s" % (missing, sorted(found)))
            # Each field is labelled by its label, whose text (Chromium's
            # static child of it) is the field's name.
            for field in ("f", "L"):
                labels = Accessibility.relation_targets(find(document, "entry", field),
                                                        Accessibility._pyatspi.RELATION_LABELLED_BY)
                texts = ["".join(name(n) for n in descendants(label)) or name(label) for label in labels]
                expect(texts == [field], "the field %s is labelled by %r" % (field, texts))

        report.run("the names and roles of the desktop's table", names_and_roles)

        def calculation():
            # Typed, as the screen reader's user types; the button pressed
            # through its action, as the screen reader's command does.
            field = find(document, "entry", "f")
            field.queryComponent().grabFocus()
            desktop.xdotool("type", "--delay", "20", "145")
            press(find(document, "push button", "Расчитать"))
            length = find(document, "entry", "L")
            expect(poll(lambda: text_of(length) == "0,517241379310345", TIMEOUT, 0.2),
                   "L holds %r" % text_of(length))

            def announced():
                for node in descendants(document):
                    attributes = dict(a.split(":", 1) for a in node.getAttributes() if ":" in a)
                    if attributes.get("live") == "polite" and "0,517241379310345" in "".join(
                            text_of(child) for child in [node] + list(descendants(node))
                            if child.queryText is not None):
                        return True
                return False
            expect(poll(announced, TIMEOUT, 0.2, tolerate=True),
                   "no polite live region reads the length")

        report.run("a calculation through the accessibility interface, announced", calculation)

        def the_alert():
            find(document, "entry", "f").queryComponent().grabFocus()
            desktop.xdotool("key", "ctrl+a")
            desktop.xdotool("type", "--delay", "20", "abc")
            press(find(document, "push button", "Расчитать"))

            def alert():
                for node in descendants(document):
                    if role(node) in ("alert", "dialog") and name(node) == "Внимание!!!":
                        return node
                return None
            box = poll(alert, TIMEOUT, 0.2, tolerate=True)
            expect(box is not None, "no alert «Внимание!!!»")
            expect(role(box) == "alert", "the box's role is %s" % role(box))
            expect(box.description == "Проверте правильность данных", "its description is %r" % box.description)
            ok = find(box, "push button", "OK")
            expect(ok is not None, "the box has no OK")
            press(ok)
            expect(poll(lambda: alert() is None, TIMEOUT, 0.2, tolerate=True), "the box stayed")

        report.run("the message box is an alert named «Внимание!!!»", the_alert)
    server.shutdown()
    return report.summary()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
