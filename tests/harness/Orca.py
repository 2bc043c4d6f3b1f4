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

Needs orca, speech-dispatcher, speech-dispatcher-espeak-ng, espeak-ng
(Debian 12: orca 43). Run under the system's python3, which has Orca's
modules.
"""

import os
import re
import sys
import time

from Desktop import Failed, expect, poll

# The text, then Orca's note on the voice: "{...}", "[{...}]" or "voice=NAME".
SPEECH_OUTPUT = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(?:voice=\w+\s*)?(?:\[?\{.*)?$")
START_TIMEOUT = 30.0

# Orca's debug log is an ordinary buffered file: the last lines would only
# reach the disk when the buffer fills or Orca ends. This starter runs Orca's
# own script with each debug line flushed as it is written.
ORCA_STARTER = """
import runpy, sys
from orca import debug
printed = debug.println
def println(*args, **kwargs):
    printed(*args, **kwargs)
    if debug.debugFile is not None:
        debug.debugFile.flush()
debug.println = println
sys.argv = ["orca"] + sys.argv[1:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""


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
        self._read = 0  # bytes of the log taken apart so far
        self._said = []
        self._registry = False  # Orca has started listening

    def start(self, env=None):
        # Orca refuses to start while another Orca of this user runs, even on
        # another display: wait for one that is ending.
        others = poll(lambda: not other_orcas(), START_TIMEOUT, 0.2)
        expect(others, "another Orca of this user is running: %s" % other_orcas())
        os.makedirs(self.settings, exist_ok=True)
        out = self.desktop._log("orca")
        self.process = self.desktop.processes.start(
            ["/usr/bin/python3", "-c", ORCA_STARTER, "-u", self.settings, "--debug-file=" + self.log],
            stdout=out, stderr=out, env=env or self.desktop.env)
        # Orca listens once it has asked the registry for its events.
        ready = poll(lambda: self.process.poll() is not None or self._started(), START_TIMEOUT, 0.1)
        expect(ready and self.process.poll() is None,
               "Orca did not start (exit %s); see %s" % (self.process.poll(), self.log))

    def stop(self):
        if self.process is not None:
            # Idle Orca runs its SIGTERM handler only on its next event.
            self.desktop.processes.forget(self.process)
            self.process = None

    def _started(self):
        self.said()
        return self._registry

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
            elif "ORCA: Starting ATSPI registry" in line:
                self._registry = True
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
