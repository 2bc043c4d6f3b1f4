"""The program under test as the window suites start it, and what its window
and its warning say, word for word, written once for every suite: the
warning and the worked example come from FormFacts.json beside this file
(the C++ suites read it too, through tests/harness/FormFacts.h), the unit
box's items from the form file, through Form.read_layout.

    program = Program(desktop, binary, "ru_RU.UTF-8")
    program.start()
    program.process.pid, program.stderr_text()
"""

import json
import os
import subprocess

from Desktop import sanitizer_options

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "FormFacts.json"), encoding="utf-8") as facts:
    FACTS = json.load(facts)

# The application's title: the window's accessible name, the taskbar's.
TITLE = "Расчет длинны антены"
# The one warning the program shows.
WARNING_TITLE = FACTS["warning"]["title"]
WARNING_TEXT = FACTS["warning"]["text"]
# The frequency typed, in the unit the box shows as designed.
EXAMPLE_FREQUENCY = FACTS["example"]["frequency"]


def example_length(separator="."):
    """What Edit2 then shows, with the locale's decimal separator."""
    return FACTS["example"]["length"].replace(".", separator)


def designed_controls(layout):
    """(control, accessible role, accessible name, labelled by) of each
    control. A field is named by its label's caption, the unit box by the
    text it shows: at first its designed item."""
    return [
        ("Label1", "label", "f", None),
        ("Label2", "label", "L", None),
        ("Edit1", "text", "f", "Label1"),
        ("Edit2", "text", "L", "Label2"),
        ("Button1", "push button", "Расчитать", None),
        ("ComboBox1", "combo box", layout.designed_item("ComboBox1"), None),
    ]


class Program:
    """The program started on a desktop, under `locale`, with Qt's
    accessibility on and its standard error kept. `env` is the display's
    environment (a compositor's, say), the desktop's by default; `leaks`
    and `extra` are as sanitizer_options and the suite need."""

    def __init__(self, desktop, binary, locale, env=None, leaks=True, **extra):
        self.desktop = desktop
        self.binary = binary
        self.locale = locale
        self.env = desktop.env if env is None else env
        self.leaks = leaks
        self.extra = extra
        self.stderr_path = os.path.join(desktop.scratch, "program.stderr")
        self.process = None

    def start(self):
        env = dict(self.env, LC_ALL=self.locale, LANG=self.locale, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   **self.extra, **sanitizer_options(leaks=self.leaks))
        self.stderr = open(self.stderr_path, "wb")
        self.process = self.desktop.processes.start(
            [self.binary], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self.stderr, env=env, cwd=self.desktop.scratch)

    def stderr_text(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")
