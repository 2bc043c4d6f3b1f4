"""The X clipboard of a private desktop (Desktop.py), read so that a Ctrl+C
that copied nothing shows: an empty field leaves the clipboard as it was, so
a marker goes there first, and a read that still finds it found no copy.

    clipboard = Clipboard(processes, env)
    clipboard.plant_sentinel()
    ... select the field, Ctrl+C ...
    text = clipboard.wait_for_copy()   # None: nothing was copied

Standard library only.
"""

import subprocess

from Desktop import STEP_TIMEOUT, expect, poll

SENTINEL = "\u2063clipboard-not-written\u2063"


class Clipboard:
    def __init__(self, processes, env):
        self.processes = processes
        self.env = env
        self.holder = None

    def plant_sentinel(self):
        self.release()
        # xclip serves the selection for as long as it runs.
        self.holder = self.processes.start(
            ["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        self.holder.stdin.write(SENTINEL.encode())
        self.holder.stdin.close()
        expect(poll(lambda: self.read() == SENTINEL, STEP_TIMEOUT),
               "could not put a marker on the clipboard")

    def read(self):
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env,
                              timeout=STEP_TIMEOUT)
        return done.stdout.decode(errors="replace")

    def wait_for_copy(self, timeout=5.0):
        """The copied text, or None if nothing replaced the marker."""
        text = poll(lambda: (lambda t: t if t != SENTINEL else None)(self.read()), timeout)
        self.release()
        return text

    def release(self):
        if self.holder is not None:
            self.processes.forget(self.holder)
            self.holder = None
