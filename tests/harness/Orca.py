"""The real screen reader on a private desktop (Desktop.py): speech-dispatcher
with espeak-ng playing into libao's null driver, and Orca writing what it
says into its debug log, read back as it is written.

    speech = Speech(desktop)              # after desktop.start(session_bus=True)
    speech.start()
    orca = Orca(desktop)
    orca.start()
    mark = orca.said()                    # what it said so far
    ... a key ...
    heard = orca.wait_for(["L текст", "0,5 выделен"], since=len(mark))

Only what Orca offers any user is used: its command line (--version,
--user-prefs, --debug-file), and the accessibility registry, which lists the
events each client listens for. Needs orca (43 or 48), speech-dispatcher,
speech-dispatcher-espeak-ng, espeak-ng, dbus-send.
"""

import os
import re
import select
import subprocess
import sys
import threading
import time
import tty

from Desktop import Failed, expect, poll

# The text, then Orca's note on the voice: "{...}", "[{...}]" or "voice=NAME".
SPEECH_OUTPUT = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(?:voice=\w+\s*)?(?:\[?\{.*)?$")
START_TIMEOUT = 30.0

# Once Orca's own connection has asked the registry for this event, it hears
# focus move: it can follow the program.
READY_EVENT = "Object:StateChanged:Focused"


def orca_version(env):
    """Orca's (major, minor) from `orca --version`: "43.1", or "Orca version
    48.1, AT-SPI2 version: 2.56.2"."""
    out = subprocess.run(["orca", "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         env=env, timeout=START_TIMEOUT).stdout.decode(errors="replace")
    found = re.search(r"(\d+)\.(\d+)", out)
    expect(found, "orca --version said no version: %r" % out)
    return int(found.group(1)), int(found.group(2))


class Speech:
    """speech-dispatcher at the socket its clients look for first, with
    espeak-ng in Russian; the audio goes nowhere."""

    def __init__(self, desktop, language="ru"):
        self.desktop = desktop
        self.language = language
        self.folder = os.path.join(desktop.scratch, "speechd")
        self.socket = os.path.join(desktop.runtime_dir, "speech-dispatcher", "speechd.sock")

    def start(self):
        modules = os.path.join(self.folder, "modules")
        os.makedirs(modules)
        os.makedirs(os.path.join(self.folder, "log"))
        os.symlink("/etc/speech-dispatcher/modules/espeak-ng.conf", os.path.join(modules, "espeak-ng.conf"))
        with open(os.path.join(self.folder, "speechd.conf"), "w") as f:
            f.write('LogLevel 3\nAudioOutputMethod "libao"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\nDefaultLanguage "%s"\n' % self.language)
        # libao reads its driver from the home folder of the player.
        with open(os.path.join(self.desktop.env["HOME"], ".libao"), "w") as f:
            f.write("default_driver=null\n")
        log = self.desktop._log("speech-dispatcher")
        self.process = self.desktop.processes.start(
            ["speech-dispatcher", "-s", "-t", "0", "-C", self.folder, "-L", os.path.join(self.folder, "log"),
             "-c", "unix_socket", "-S", self.socket],
            stdout=log, stderr=log, env=self.desktop.env)
        expect(poll(lambda: os.path.exists(self.socket) or self.process.poll() is not None, START_TIMEOUT, 0.1)
               and self.process.poll() is None,
               "speech-dispatcher did not open %s (exit %s)" % (self.socket, self.process.poll()))


class Orca:
    """Orca with its own settings folder; said() is everything it has spoken."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.log = os.path.join(desktop.scratch, "orca-debug.log")
        self.settings = os.path.join(desktop.scratch, "orca-settings")
        self.process = None
        self._terminal = None
        self._bus = None  # dbus-send's option for the accessibility bus, once there is one
        self._read = 0  # bytes of the log taken apart so far
        self._said = []

    def start(self, env=None):
        env = env or self.desktop.env
        # Orca refuses to start while another Orca of this user runs, even on
        # another display: wait for one that is ending.
        others = poll(lambda: not other_orcas(), START_TIMEOUT, 0.2)
        expect(others, "another Orca of this user is running: %s" % other_orcas())
        os.makedirs(self.settings, exist_ok=True)
        # Orca opens its debug file as Python opens any file: buffered in
        # blocks unless it is a terminal, so the last lines would reach a
        # plain file only when Orca ends. Given a terminal, each line comes
        # out as it is written.
        self._terminal = Terminal(self.log)
        out = self.desktop._log("orca")
        self.process = self.desktop.processes.start(
            ["orca", "--user-prefs", self.settings, "--debug-file", self._terminal.name],
            stdin=subprocess.DEVNULL, stdout=out, stderr=out, env=env)
        ready = poll(lambda: self.process.poll() is not None or self._listening(env), START_TIMEOUT, 0.1)
        expect(ready and self.process.poll() is None,
               "Orca did not start listening (exit %s); see %s" % (self.process.poll(), self.log))

    def stop(self):
        if self.process is not None:
            # Idle Orca runs its SIGTERM handler only on its next event.
            self.desktop.processes.forget(self.process)
            self.process = None
        if self._terminal is not None:
            self._terminal.close()
            self._terminal = None

    def _listening(self, env):
        """Whether Orca's own connection has asked the accessibility registry
        for focus events. Without a bus of the desktop's, it is Orca's start
        that brings one up: asking for its address earlier would do it here."""
        if self._bus is None:
            owned = dbus_send(env, "--session", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
            if "boolean true" not in owned:
                return False
            found = re.findall(r'string "(.*)"', dbus_send(env, "--session", "org.a11y.Bus", "/org/a11y/bus",
                                                           "org.a11y.Bus.GetAddress"))
            if not found:
                return False
            self._bus = "--bus=" + found[0]
        events = dbus_send(env, self._bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                           "org.a11y.atspi.Registry.GetRegisteredEvents")
        for name in re.findall(r'string "([^"]*)"\s*string "%s"' % READY_EVENT, events):
            pid = dbus_send(env, self._bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name)
            if re.search(r"\buint32 %d\b" % self.process.pid, pid):
                return True
        return False

    def said(self):
        """Each utterance so far, in order."""
        try:
            with open(self.log, "rb") as f:
                f.seek(self._read)
                chunk = f.read()
        except FileNotFoundError:
            return []
        whole = chunk[:chunk.rfind(b"\n") + 1]  # a line still being written waits
        self._read += len(whole)
        for line in whole.decode("utf-8", errors="replace").splitlines():
            found = SPEECH_OUTPUT.search(line)
            if found:
                self._said.append(found.group(1))
        return list(self._said)

    def wait_for(self, phrases, since, timeout):
        """What Orca said after the first `since` utterances, once that holds
        the phrases in order, each within one utterance; a Failed otherwise.
        Waits a moment more for the rest of what it is saying."""
        def heard():
            new = self.said()[since:]
            return new if contains_in_order(new, phrases) else None
        got = poll(heard, timeout, 0.1)
        if not got:
            raise Failed("Orca did not say %s; it said %s" % (phrases, self.said()[since:]))
        return settle(lambda: self.said()[since:])


class Terminal:
    """A terminal whose output is appended to a file as it comes; name is the
    path a program opens it by."""

    def __init__(self, path):
        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)  # the bytes as written: no echo, no CR before LF
        self.name = os.ttyname(self._slave)
        self._out = open(path, "ab")
        self._done = threading.Event()
        self._thread = threading.Thread(target=self._copy, daemon=True)
        self._thread.start()

    def _copy(self):
        while not self._done.is_set():
            if select.select([self._master], [], [], 0.1)[0] and not self._take():
                return

    def _take(self):
        try:
            chunk = os.read(self._master, 65536)
        except OSError:
            return False
        self._out.write(chunk)
        self._out.flush()
        return bool(chunk)

    def close(self):
        self._done.set()
        self._thread.join()
        while select.select([self._master], [], [], 0)[0] and self._take():
            pass
        os.close(self._slave)
        os.close(self._master)
        self._out.close()


def dbus_send(env, bus, dest, path, method, *args):
    """dbus-send's printed reply, empty if the call failed."""
    done = subprocess.run(["dbus-send", bus, "--print-reply", "--dest=" + dest, path, method] + list(args),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, timeout=START_TIMEOUT)
    return done.stdout.decode(errors="replace") if done.returncode == 0 else ""


def other_orcas():
    """Process ids of this user's processes named orca, as Orca looks for them."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            if not entry.isdigit() or os.stat("/proc/" + entry).st_uid != os.getuid():
                continue
            with open("/proc/%s/comm" % entry) as f:
                if f.read().strip() == "orca":
                    found.append(int(entry))
        except OSError:
            continue
    return found


def contains_in_order(utterances, phrases):
    """Whether each phrase is within an utterance, the phrases in order."""
    i = 0
    for utterance in utterances:
        if i < len(phrases) and phrases[i] in utterance:
            i += 1
    return i == len(phrases)


def settle(read, quiet=0.6, timeout=5.0):
    """read() once it has stopped changing for `quiet` seconds."""
    last, since = read(), time.monotonic()
    deadline = since + timeout
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = read()
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            break
    return last


if __name__ == "__main__":
    sys.exit("a module of the window suites")
