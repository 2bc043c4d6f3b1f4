"""The private desktop the window suites run the program on: a private Xvfb,
optionally openbox on it, a session bus with the accessibility bus, or weston
as a Wayland compositor inside a window of that Xvfb. Everything started here
is ended by its own process id, whatever happens.

    with private_run("quarterwave-suite-") as (processes, scratch):
        desktop = Desktop(processes, scratch, screen="640x480x24")
        desktop.start(window_manager=True, accessibility_bus=True)
        ...

The shell scripts take a desktop from the command line instead:

    python3 tests/harness/Desktop.py start [--screen WxHxD] [--black] [--window-manager]
                                           [--accessibility-bus]

prints the display on a line of its own once it is up (then, with the
accessibility bus, the session bus's address on the next), and keeps it until
it is sent SIGTERM or SIGINT, or its parent ends.

Standard library only: the suites run under whichever python3 their needs
pick.
"""

import argparse
import contextlib
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

STEP_TIMEOUT = 10.0
APPEAR_TIMEOUT = 30.0  # a sanitizer build starts slowly
PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36


class Failed(Exception):
    pass


# Called with the message before a failed expectation unwinds, while the
# screen still shows what went wrong.
on_expect_failure = None


def expect(condition, message):
    if not condition:
        if on_expect_failure:
            on_expect_failure(message)
        raise Failed(message)


def poll(probe, timeout, interval=0.05, tolerate=False):
    """probe() until it returns something truthy; the last value otherwise.
    tolerate=True counts an exception while probing as not yet: an
    accessible object that went away while it was read, say."""
    deadline = time.monotonic() + timeout
    while True:
        if tolerate:
            try:
                value = probe()
            except Exception:
                value = None
        else:
            value = probe()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def missing_tools(tools):
    """The first of the tools not on PATH, reported as a failed run; None when all are there."""
    for tool in tools:
        if shutil.which(tool) is None:
            print("missing tool: %s\n0 passed, 1 failed" % tool)
            return tool
    return None


def unused_display():
    """An X display name where no server listens."""
    number = next(n for n in range(4000 + os.getpid() % 1000, 65535)
                  if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                  and not os.path.exists("/tmp/.X%d-lock" % n))
    return ":%d" % number


def sanitizer_options(leaks=True):
    """Sanitizer settings of the caller's environment, passed on. leaks=False
    where Qt's Wayland plugin may be torn down: it leaves libwayland-client
    proxies and keymaps, and is unloaded before LeakSanitizer looks, so they
    cannot be told apart from ours; SessionMemory checks ours on X11."""
    options = {k: os.environ[k] for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
               if k in os.environ}
    if not leaks:
        options["ASAN_OPTIONS"] = ":".join(filter(None, [options.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return options


class Report:
    """ok/FAIL lines, one a check, and the count at the end."""

    def __init__(self):
        self.passed = 0
        self.failed = 0
        # A callable whose text is added to each failure, if set.
        self.context = None

    def run(self, name, check, *args):
        started = time.monotonic()
        try:
            check(*args)
        except SystemExit:
            # ctest's timeout (SIGTERM) cut the check short: say which one,
            # or the log ends at the last check that passed.
            self.fail(name, "stopped after %.1f s in this check: the suite's time ran out"
                      % (time.monotonic() - started))
            raise
        except Failed as e:
            self.fail(name, str(e))
            return False
        except Exception as e:  # a tool that broke is a failure too
            self.fail(name, "%s: %s" % (type(e).__name__, e))
            return False
        self.passed += 1
        print("ok   %s" % name, flush=True)
        return True

    def fail(self, name, message):
        self.failed += 1
        if self.context and "stderr:" not in message:
            message += self.context()
        print("FAIL %s\n     %s" % (name, message.replace("\n", "\n     ")), flush=True)

    def summary(self):
        print("%d passed, %d failed" % (self.passed, self.failed), flush=True)
        return 0 if self.failed == 0 else 1


def stop_process(process, grace=5.0):
    """SIGTERM, then SIGKILL once grace seconds have passed; waits for it."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def _die_with_parent():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


class Processes:
    """Everything started here, ended by its own id whatever happens."""

    def __init__(self):
        self.started = []
        # Services the session bus starts detach themselves; as subreaper
        # they come back to us instead of lingering under init.
        try:
            libc = ctypes.CDLL(None, use_errno=True)
            libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        except (OSError, AttributeError):
            pass

    def start(self, argv, **kwargs):
        # ctest's timeout kills the suite with SIGKILL, which runs no clean-up:
        # each child goes with it, or a left Orca would refuse the next one.
        kwargs.setdefault("preexec_fn", _die_with_parent)
        process = subprocess.Popen(argv, **kwargs)
        self.started.append(process)
        return process

    def stop(self, process, grace=5.0):
        stop_process(process, grace)

    def forget(self, process):
        """Stops it now, and not again at the end."""
        self.stop(process, grace=1.0)
        self.started.remove(process)

    def stop_all(self):
        for process in reversed(self.started):
            self.stop(process)
        self.started.clear()
        self._end_adopted()

    def _end_adopted(self):
        me = str(os.getpid())
        for sig in (signal.SIGTERM, signal.SIGKILL):
            adopted = []
            for entry in os.listdir("/proc"):
                if not entry.isdigit():
                    continue
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if fields[1] == me and fields[0] != "Z":
                    adopted.append(int(entry))
            for pid in adopted:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            poll(lambda: not any(_running(p) for p in adopted), 3.0)
            self._reap()
            if not adopted:
                break

    @staticmethod
    def _reap():
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                return


def read_line(fd, timeout, what):
    """One line a starting server writes to a pipe, such as its address."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise Failed("%s gave no answer within %.0f s" % (what, timeout))
        chunk = os.read(fd, 256)
        if not chunk:
            raise Failed("%s closed its pipe without an answer" % what)
        data += chunk
    return data.decode().strip()


class Desktop:
    """A private X server, and what a suite asks for on it: a window manager,
    a session bus, the accessibility bus. env is the environment of a client
    of this desktop; the suites start the program with it."""

    def __init__(self, processes, scratch, screen="1024x768x24", xvfb_options=()):
        self.processes = processes
        self.scratch = scratch
        self.screen = screen
        self.xvfb_options = list(xvfb_options)
        self.runtime_dir = os.path.join(scratch, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": scratch,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
            "XDG_CACHE_HOME": os.path.join(scratch, "cache"),
            "LC_ALL": "C.UTF-8",
        }
        self.display = None
        self.a11y_bus = None

    def start(self, window_manager=False, session_bus=False, accessibility_bus=False):
        self.start_x()
        if window_manager:
            self.start_window_manager()
        if session_bus or accessibility_bus:
            self.start_session_bus()
        if accessibility_bus:
            self.start_accessibility_bus()

    def _log(self, name):
        return open(os.path.join(self.scratch, name + ".log"), "wb")

    def start_x(self):
        # -displayfd takes the first free display number atomically, so
        # parallel runs never collide.
        read_end, write_end = os.pipe()
        log = self._log("xvfb")
        self.xvfb = self.processes.start(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset"] + self.xvfb_options,
            pass_fds=(write_end,), stdout=log, stderr=log, env=self.env)
        os.close(write_end)
        try:
            number = read_line(read_end, STEP_TIMEOUT, "Xvfb")
        finally:
            os.close(read_end)
        self.display = ":" + number
        self.env["DISPLAY"] = self.display

    def start_window_manager(self):
        log = self._log("openbox")
        self.openbox = self.processes.start(["openbox", "--sm-disable"], stdout=log, stderr=log,
                                            env=self.env)
        ready = poll(lambda: "window id #" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"),
                     STEP_TIMEOUT, 0.1)
        expect(ready, "openbox did not take over the screen")

    def start_session_bus(self):
        read_end, write_end = os.pipe()
        log = self._log("dbus")
        self.dbus = self.processes.start(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=unix:path=%s" % os.path.join(self.runtime_dir, "bus"),
             "--print-address=%d" % write_end],
            pass_fds=(write_end,), stdout=log, stderr=log, env=self.env)
        os.close(write_end)
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(read_end, STEP_TIMEOUT, "dbus-daemon")
        finally:
            os.close(read_end)

    def start_accessibility_bus(self):
        # Toolkits only join an accessibility bus that already runs.
        reply = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                          "/org/a11y/bus", "org.a11y.Bus.GetAddress"], timeout=STEP_TIMEOUT * 2)
        found = re.findall(r'string "(.*)"', reply)
        expect(found, "no accessibility bus: %r" % reply)
        self.a11y_bus = found[0]

    def run(self, argv, timeout=STEP_TIMEOUT, check=True, env=None):
        done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              env=env or self.env, timeout=timeout)
        if check and done.returncode != 0:
            raise Failed("%s exited %d: %s" % (" ".join(argv), done.returncode,
                                               done.stderr.decode(errors="replace").strip()))
        return done.stdout.decode(errors="replace")

    def xprop(self, *args):
        return self.run(["xprop"] + list(args), check=False)

    def xdotool(self, *args):
        self.run(["xdotool"] + [str(a) for a in args])

    def screenshot(self, path):
        self.run(["import", "-window", "root", path], check=False, timeout=30)


# weston's background, which the bare output shows once weston has drawn it.
BACKGROUND = bytes((0x20, 0x40, 0x60))
WESTON_INI = """[core]
idle-time=0
[shell]
background-color=0xff%s
panel-position=none
locking=false
# A window fading in or out is neither there nor gone: the screenshots
# compare whole frames against the bare output.
animation=none
close-animation=none
startup-animation=none
focus-animation=none
[keyboard]
keymap_layout=us
""" % BACKGROUND.hex()


class Compositor:
    """weston inside a window of the desktop's Xvfb, with its x11 backend, so
    that the keys and clicks xdotool sends reach the focused Wayland client.
    env is the environment of a Wayland client: X is weston's, not theirs."""

    def __init__(self, desktop, socket="quarterwave-e2e", size=(800, 600)):
        self.desktop = desktop
        self.socket = socket
        self.size = size
        self.env = None

    def start(self):
        d = self.desktop
        self.env = {k: v for k, v in d.env.items() if k != "DISPLAY"}
        self.env["WAYLAND_DISPLAY"] = self.socket
        ini = os.path.join(d.scratch, "weston.ini")
        with open(ini, "w") as f:
            f.write(WESTON_INI)
        log = open(os.path.join(d.scratch, "weston.log"), "wb")
        self.process = d.processes.start(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + self.socket,
             "--width=%d" % self.size[0], "--height=%d" % self.size[1], "--config=" + ini,
             "--log=" + os.path.join(d.scratch, "weston.log")],
            stdout=log, stderr=log, env=d.env)
        socket = os.path.join(d.runtime_dir, self.socket)
        up = poll(lambda: os.path.exists(socket) or self.process.poll() is not None,
                  STEP_TIMEOUT * 2, 0.1)
        expect(up and self.process.poll() is None, "weston did not start: %s" % self.log()[-2000:])
        # Its output window, where the pointer has to be for keys to reach it.
        found = poll(lambda: self.window(), STEP_TIMEOUT, 0.1)
        expect(found, "weston shows no window on the X server: %s" % self.log()[-2000:])
        self.take_baseline()

    def take_baseline(self):
        """What the output shows with no client, cursor and all, once weston
        has drawn its background and two screenshots in a row agree: windows
        are what differs from it. An output not drawn yet is still too, and
        taken for the bare one it would make the whole output a window."""
        self.park_pointer()
        w, h = self.size

        def drawn(shot):
            width, _, data = shot
            at = [(y * width + x) * 3 for x, y in ((0, 0), (w - 2, 0), (0, h - 2), (w // 2, h // 2))]
            return all(data[i:i + 3] == BACKGROUND for i in at)
        self.baseline = poll(lambda: (lambda a, b: b if a[2] == b[2] and drawn(b) else None)(
            self.pixels(), self.pixels()), STEP_TIMEOUT, 0.2)
        expect(self.baseline, "weston's output never settled on its background")

    def settled_frame(self, timeout):
        """The window frame once two screenshots in a row show it alike, or
        None: a window being drawn or placed is not there yet."""
        return poll(lambda: (lambda f: f if f == self.frame() else None)(self.frame()), timeout, 0.5)

    def point(self, x, y):
        """Put weston's pointer at (x, y) of its output. weston adds up the X
        pointer's moves and takes its position whole only when it enters the
        output's window, so a drift would last: leave the window, then enter
        it right there."""
        width, height = self.size
        self.desktop.xdotool("mousemove", width + 10, height + 10, "mousemove", x, y)

    def park_pointer(self):
        """The pointer in the output's last pixel, which no window covers
        (weston places a window wholly inside the output): its cursor is then
        no part of a frame, and keys still reach weston."""
        self.point(self.size[0] - 1, self.size[1] - 1)

    def click_close(self, frame):
        """Click the close button of Qt's own title bar, at the right end of
        the window frame (x, y, w, h) as weston shows it."""
        x, y, width, _ = frame
        self.point(x + width - 20, y + 15)
        self.desktop.xdotool("click", "1")

    def log(self):
        with open(os.path.join(self.desktop.scratch, "weston.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def window(self):
        out = self.desktop.run(["xwininfo", "-root", "-children"], check=False)
        m = re.search(r"(0x[0-9a-f]+) \"Weston Compositor", out)
        return m.group(1) if m else None

    def pixels(self):
        """(width, height, rows of RGB triples) of the screen."""
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.desktop.env,
                             timeout=30).stdout
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        expect(m, "no screenshot")
        width, height = int(m.group(1)), int(m.group(2))
        data = ppm[m.end():]
        return width, height, data

    def frame(self):
        """The bounding box (x, y, w, h) of what differs from the bare
        output: the window as weston shows it, title bar included."""
        width, _, data = self.pixels()
        base = self.baseline[2]
        w, h = self.size
        xs, ys = [], []
        for y in range(h):
            start, end = y * width * 3, (y * width + w) * 3
            if data[start:end] == base[start:end]:
                continue
            for x in range(w):
                at = start + x * 3
                if data[at:at + 3] != base[at:at + 3]:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def exit_on_stop(code, signals=(signal.SIGTERM,)):
    """Ends the program with code at the first of signals. A stop of the
    whole process group comes twice, once more when the parent goes: the
    second is ignored, so that it cannot cut the clean-up short."""
    def stop(*_):
        for s in signals:
            signal.signal(s, signal.SIG_IGN)
        sys.exit(code)
    for s in signals:
        signal.signal(s, stop)


@contextlib.contextmanager
def private_run(prefix):
    """Processes and a scratch folder for one run of a suite, both gone at its
    end: also when ctest's timeout sends SIGTERM."""
    exit_on_stop(1)
    processes = Processes()
    scratch = tempfile.mkdtemp(prefix=prefix)
    try:
        yield processes, scratch
    finally:
        try:
            processes.stop_all()
        finally:
            shutil.rmtree(scratch, ignore_errors=True)


def _start_command(args):
    """The desktop a shell script asks for, kept until the script is done
    with it. The script's end ends it too, even a SIGKILL: the kernel sends
    SIGTERM when the parent goes."""
    parent = os.getppid()
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass
    if os.getppid() != parent:  # gone before the request was made
        return 1
    with private_run("quarterwave-desktop-") as (processes, scratch):
        exit_on_stop(0, (signal.SIGTERM, signal.SIGINT))
        desktop = Desktop(processes, scratch, screen=args.screen,
                          xvfb_options=["-br"] if args.black else [])
        try:
            desktop.start(window_manager=args.window_manager, accessibility_bus=args.accessibility_bus)
        except (Failed, OSError) as e:
            print("no desktop: %s" % e, file=sys.stderr)
            for name in ("xvfb", "openbox"):
                log = os.path.join(scratch, name + ".log")
                if os.path.exists(log):
                    with open(log, errors="replace") as f:
                        sys.stderr.write(f.read()[-2000:])
            return 1
        print(desktop.display, flush=True)
        if args.accessibility_bus:
            print(desktop.env["DBUS_SESSION_BUS_ADDRESS"], flush=True)
        code = desktop.xvfb.wait()
        print("Xvfb ended by itself (exit %d)" % code, file=sys.stderr)
        return 1


def main():
    parser = argparse.ArgumentParser(description="A private desktop for a shell script.")
    commands = parser.add_subparsers(dest="command", required=True)
    start = commands.add_parser("start", help="print the display once it is up, keep it until SIGTERM")
    start.add_argument("--screen", default="1024x768x24", help="Xvfb's screen 0, WxHxD")
    start.add_argument("--black", action="store_true", help="a black root window (Xvfb -br)")
    start.add_argument("--window-manager", action="store_true", help="openbox on it")
    start.add_argument("--accessibility-bus", action="store_true",
                       help="a session bus with the accessibility bus; its address is the second line")
    args = parser.parse_args()
    return _start_command(args)


if __name__ == "__main__":
    sys.exit(main())
