#!/usr/bin/env python3
"""A whole session of the sanitizer build of the program, driven as a person
would under Xvfb and openbox: start, 100 calculations, 20 failures each
answered by the message box, close from the window manager. Passes when every
length is right, every failure shows the box and leaves the length, and the
program exits 0 with no AddressSanitizer, LeakSanitizer or UBSan report.
A second row runs a short session of a build that leaks an object of its own
on purpose (tests/program/LeakOnPurpose.cpp) and passes only when LeakSanitizer
reports that leak, and nothing else, through the same suppressions.
The desktop is the one of tests/harness/Desktop.py.

    SessionMemoryTest.py <quarterwave binary> <its leaking build> <LSan suppressions file> <DfmLayout tool>
"""
import os
import subprocess
import sys
import time
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from Desktop import Desktop, Failed, Report, expect, missing_tools, poll, private_run  # noqa: E402
from Form import read_layout  # noqa: E402
from Clipboard import Clipboard  # noqa: E402
from Program import WARNING_TITLE  # noqa: E402

PROGRAM, LEAKING, SUPPRESSIONS, LAYOUT = sys.argv[1], sys.argv[2], sys.argv[3], read_layout(sys.argv[4])
# Where the controls' centres are in the window: where the form file puts them.
EDIT1, EDIT2, BUTTON = (LAYOUT.controls[name].centre() for name in ("Edit1", "Edit2", "Button1"))
STEP_TIMEOUT = 10.0  # a hang guard only
# The function of tests/program/LeakOnPurpose.cpp that makes the leaking build's leak.
DELIBERATE_LEAK = "LeakOnPurpose"


def fail(message):
    raise Failed(message)


def wait_for(what, probe, timeout=STEP_TIMEOUT):
    value = poll(probe, timeout, 0.02)
    expect(value, "timed out waiting for " + what)
    return value


# The program's arithmetic on exact rationals: extended, then double, then
# 15 significant digits with ties away from zero.
def round_bits(x, bits):
    if x == 0:
        return x
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    scale = Fraction(2) ** (bits - 1 - e)
    scaled = x * scale
    q, r = divmod(scaled.numerator, scaled.denominator)
    if 2 * r > scaled.denominator or (2 * r == scaled.denominator and q % 2 == 1):
        q += 1
    return sign * Fraction(q) / scale


def general(x):
    sign = "-" if x < 0 else ""
    x = abs(x)
    exponent = 0  # x = 0.digits * 10^exponent
    while x >= Fraction(10) ** exponent:
        exponent += 1
    while x < Fraction(10) ** (exponent - 1):
        exponent -= 1
    scaled = x * Fraction(10) ** (15 - exponent)
    q, r = divmod(scaled.numerator, scaled.denominator)
    if 2 * r >= scaled.denominator:
        q += 1
    if q == 10 ** 15:
        q //= 10
        exponent += 1
    digits = str(q).rstrip("0")
    if -3 <= exponent <= 15:
        if exponent <= 0:
            return sign + "0." + "0" * -exponent + digits
        if len(digits) <= exponent:
            return sign + digits + "0" * (exponent - len(digits))
        return sign + digits[:exponent] + "." + digits[exponent:]
    body = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return sign + body + "E" + str(exponent - 1)


def expected_length(text, unit_hz):
    frequency = round_bits(round_bits(Fraction(text.strip()), 64) * unit_hz, 53)
    quotient = round_bits(Fraction(300000000) / frequency, 64)
    return general(round_bits(quotient / 4, 53))


class Session:
    def __init__(self, processes, work):
        self.processes = processes
        self.work = work
        desktop = Desktop(processes, work, screen="640x480x24")
        desktop.start(window_manager=True)
        self.env = desktop.env
        self.clipboard = Clipboard(processes, self.env)
        self.app = None

    def run(self, *args, check=True):
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=STEP_TIMEOUT)
        if check and done.returncode != 0:
            fail(f"{' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    def windows(self, *query):
        return self.run("xdotool", "search", "--onlyvisible", *query, check=False).split()

    def start(self, binary):
        env = dict(self.env)
        # The slow unwinder: the suppressions name Qt's functions, which a
        # stack of frame pointers does not reach (SessionMemoryTest.supp).
        env.update(LC_ALL="C.UTF-8",
                   ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1",
                   LSAN_OPTIONS=f"suppressions={SUPPRESSIONS}:print_suppressions=1:fast_unwind_on_malloc=0",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        self.log = open(os.path.join(self.work, "program.log"), "w+")
        self.app = self.processes.start([binary], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_for("the main window", self.main_window, 60)

    def main_window(self):
        # The program's window by its size: Qt may map short-lived helpers of the same class.
        for window in self.windows("--classname", "quarterwave"):
            geometry = self.run("xdotool", "getwindowgeometry", window, check=False)
            if "Geometry: %dx%d" % LAYOUT.client in geometry:
                return window
        return None

    def click(self, where, window=None):
        self.run("xdotool", "mousemove", "--window", window or self.window, str(where[0]), str(where[1]),
                 "click", "1")

    def fill(self, where, text):
        self.click(where)
        self.run("xdotool", "key", "ctrl+a", "BackSpace")
        if text:
            self.run("xdotool", "type", "--delay", "2", "--", text)

    def length(self):
        """What Edit2 holds; None when Ctrl+C copied nothing, as from an empty field."""
        self.clipboard.plant_sentinel()
        self.click(EDIT2)
        self.run("xdotool", "key", "ctrl+a", "ctrl+c")
        return self.clipboard.wait_for_copy()

    def calculate(self, text, expected):
        self.fill(EDIT1, text)
        self.click(BUTTON)
        got = wait_for(f"the length {expected} for {text!r}", lambda: (lambda s: s if s == expected else None)(
            self.length()))
        if self.windows("--name", WARNING_TITLE):
            fail(f"a message box after {text!r}")
        return got

    def failure(self, text, kept):
        self.fill(EDIT1, text)
        self.click(BUTTON)
        boxes = wait_for(f"the message box for {text!r}", lambda: self.windows("--name", WARNING_TITLE))
        if len(boxes) != 1:
            fail(f"{len(boxes)} boxes for {text!r}")
        self.run("xdotool", "windowactivate", "--sync", boxes[0], "key", "Return")
        wait_for("the box to go", lambda: not self.windows("--name", WARNING_TITLE))
        now = self.length()
        if now != kept:
            fail(f"the length changed after {text!r}: {now!r}, was {kept!r}")

    def close(self):
        self.run("xdotool", "windowactivate", "--sync", self.window, "key", "alt+F4")
        try:
            code = self.app.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.app.kill()
            fail("the program did not exit after alt+F4")
        self.app = None
        self.log.seek(0)
        return code, self.log.read()


FREQUENCIES = [str(i) if i % 2 else f"{i}.{i % 7}" for i in range(1, 101)]
FAILURES = ["abc", "0", "1,5", "1e5000", "-", " ", "1.2.3", "x145", "145x", "1e400",
            "0.0", "--1", "+-1", "1 000", "e5", ".e", "1e-5000", "0x10", "inf", "nan"]


def drive(binary, lengths):
    """A session of `lengths` calculations, a failure after every fifth: the
    program's exit code, its output and the seconds the session took."""
    # Its end, a failure's or ctest's SIGTERM too, ends the desktop and
    # removes the scratch folder.
    with private_run("qw-session-") as (processes, work):
        session = Session(processes, work)
        session.start(binary)
        mhz = 1000000
        last = ""
        start = time.monotonic()
        for n, text in enumerate(FREQUENCIES[:lengths]):
            last = session.calculate(text, expected_length(text, mhz))
            if n % 5 == 4:
                session.failure(FAILURES[n // 5], last)
        took = time.monotonic() - start
        code, log = session.close()
    return code, log, took


def sanitizer_errors(log):
    return [line for line in log.splitlines()
            if "ERROR: AddressSanitizer" in line or "ERROR: LeakSanitizer" in line or "runtime error:" in line]


def leak_reports(log):
    """LeakSanitizer's reports: each "Direct/Indirect leak of" line with its stack."""
    reports, current = [], None
    for line in log.splitlines():
        if line.startswith(("Direct leak of", "Indirect leak of")):
            current = [line]
            reports.append(current)
        elif current is not None and line.lstrip().startswith("#"):
            current.append(line)
        else:
            current = None
    return reports


def suppressed(log):
    """LeakSanitizer's table of the suppressions it used: count, bytes, pattern."""
    lines = log.splitlines()
    if "Suppressions used:" not in lines:
        return []
    return [line.strip() for line in lines[lines.index("Suppressions used:") + 2:] if line.strip()[:1].isdigit()]


def whole_session():
    code, log, took = drive(PROGRAM, len(FREQUENCIES))
    problems = sanitizer_errors(log)
    if problems or code != 0:
        print(log[-20000:])
        fail(f"exit code {code}; " + (problems[0] if problems else "no sanitizer line"))
    print(f"     100 lengths and 20 boxes in {took:.1f} s; exit 0, no sanitizer report")
    for line in suppressed(log):
        print("     suppressed:", line)


def own_leak_reported():
    code, log, _ = drive(LEAKING, 5)
    reports = leak_reports(log)
    ours = [report for report in reports if any(DELIBERATE_LEAK in line for line in report)]
    others = [report for report in reports if report not in ours]
    # Direct or indirect alike: LeakSanitizer counts a block as indirect when
    # another leaked block, a suppressed one included, holds its address.
    if not ours:
        print(log[-20000:])
        fail(f"LeakSanitizer did not report the leak made in {DELIBERATE_LEAK} (exit code {code})")
    if others:
        print(log[-20000:])
        fail("a leak other than the deliberate one: " + others[0][0])
    if code == 0:
        fail("the leaking build exited 0")
    besides = [line for line in sanitizer_errors(log) if "LeakSanitizer" not in line]
    if besides:
        fail("a sanitizer report besides the leak: " + besides[0])
    print(f"     reported: {len(ours)} block(s) under {DELIBERATE_LEAK}; exit code {code}")


def main():
    if missing_tools(("Xvfb", "openbox", "xdotool", "xclip", "xprop")):
        return 1
    report = Report()
    report.run("a whole session of the program, with no sanitizer report", whole_session)
    report.run("a leak of the program's own is reported through the suppressions", own_leak_reported)
    return report.summary()


if __name__ == "__main__":
    sys.exit(main())
