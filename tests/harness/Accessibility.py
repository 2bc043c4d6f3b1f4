"""The one accessibility client of the window suites: AT-SPI through
pyatspi, as a screen reader reads it. pyatspi is a package of the system's
interpreter (python3-pyatspi), so a suite that imports this runs under
/usr/bin/python3 (QW_SYSTEM_PYTHON3 in the build).

    registry = connect(desktop.env)      # once the desktop's bus is up
    app = application(registry, program.pid, timeout)
    for node in descendants(app): role(node), node.name, extents(node)

Objects may go away while they are read (a box closing): probe them with
the harness's poll(..., tolerate=True).
"""

import os

from Desktop import expect, poll

CALL_TIMEOUT_MS = 5000  # one AT-SPI call
_pyatspi = None


def connect(env=None):
    """The AT-SPI desktop, on the session bus of env (a suite's own desktop)
    or of this process. The client library looks the bus up on first use,
    so env has to be in force before that."""
    global _pyatspi
    if env is not None:
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if key in env:
                os.environ[key] = env[key]
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    import pyatspi
    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    _pyatspi = pyatspi
    return pyatspi.Registry.getDesktop(0)


def available():
    """None when pyatspi can be imported; otherwise why not."""
    try:
        import pyatspi  # noqa: F401  (only to know it is there)
    except ImportError as e:
        return "python3-pyatspi is missing (%s)" % e
    return None


def application(registry, pid, timeout):
    """The accessible application of the process pid, once it is there."""
    def find():
        for app in registry:
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return poll(find, timeout, 0.2, tolerate=True)


def children(node):
    return [child for child in node if child is not None]


def descendants(node, predicate=lambda _: True):
    """Depth first, in document order."""
    for child in children(node):
        if predicate(child):
            yield child
        yield from descendants(child, predicate)


def role(node):
    """The role by its AT-SPI number, in pyatspi's words ("push button" for
    ROLE_PUSH_BUTTON), the same on every release: at-spi2-core's own name
    for a number may change (2.53 calls 43 "button" where 2.46 says "push
    button"), the numbers and pyatspi's names for them do not."""
    try:
        constant = str(_pyatspi.Role(int(node.getRole())))
    except KeyError:  # a number newer than this pyatspi
        return node.getRoleName()
    return constant.removeprefix("ROLE_").lower().replace("_", " ")


def name(node):
    return node.name


def states(node):
    return {_pyatspi.stateToString(s) for s in node.getState().getStates()}


def extents(node):
    """Screen rectangle (x, y, w, h)."""
    e = node.queryComponent().getExtents(_pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def describe(node):
    return role(node), name(node), extents(node)


def text_of(node):
    return node.queryText().getText(0, -1)


def action(node, action_name):
    """Does the named action, as a screen reader's command would."""
    a = node.queryAction()
    names = [a.getName(i) for i in range(a.nActions)]
    expect(action_name in names, "%s %r has no action %s, only %s" % (role(node), node.name, action_name, names))
    expect(a.doAction(names.index(action_name)), "%s on %s %r was refused" % (action_name, role(node), node.name))


def relation_targets(node, relation_type):
    """The objects node stands in that relation to (pyatspi.RELATION_*)."""
    return [r.getTarget(i) for r in node.getRelationSet() if r.getRelationType() == relation_type
            for i in range(r.getNTargets())]
