"""Start-up of the program beside its floor, measured from outside.

For each run: spawn the process, poll the X server until a window with the
child's _NET_WM_PID is viewable and shows its painted content, stop the clock,
close the window with WM_DELETE_WINDOW, and take the peak resident size from
wait4(). The two programs alternate, so drift in the machine hits both alike.

Usage: StartupBench.py RUNS 'NAME=EXE [VAR=VALUE]...'...
Each program runs with the caller's DISPLAY, PATH, HOME, XDG_RUNTIME_DIR and
LANG, and the variables given after it. A program named floor... is the floor
of the others with the same LANG; two programs of one EXE and LANG are
compared with each other too.
Needs DISPLAY on an Xvfb started with -br (black root) and a window manager.
"""
import os
import statistics
import sys
import time

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event

TIMEOUT_S = 20
failures = set()
# Qt's start-up chatter would interleave with the table.
QUIET = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0), (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
# Points of the 160x88 client area, in both programs: the inside of Edit1 and
# Edit2 is the base colour, the window face around them is not black.
EDIT_POINTS = [(50, 14), (50, 38)]
FACE_POINT = (155, 52)
LABEL_BOX = (8, 4, 14, 26)  # Label1's bold "f"


def pixel(image, width, x, y):
    offset = (y * width + x) * 4
    b, g, r = image[offset], image[offset + 1], image[offset + 2]
    return r, g, b


def painted(window, geometry):
    if (geometry.width, geometry.height) != (160, 88):
        return False
    raw = window.get_image(0, 0, 160, 88, X.ZPixmap, 0xFFFFFFFF).data
    if any(pixel(raw, 160, x, y) != (255, 255, 255) for x, y in EDIT_POINTS):
        return False
    if pixel(raw, 160, *FACE_POINT) == (0, 0, 0):
        return False
    x0, y0, x1, y1 = LABEL_BOX
    return any(sum(pixel(raw, 160, x, y)) < 200 for x in range(x0, x1) for y in range(y0, y1))


class Screen:
    def __init__(self):
        self.d = xdisplay.Display()
        self.root = self.d.screen().root
        self.client_list = self.d.intern_atom('_NET_CLIENT_LIST')
        self.wm_pid = self.d.intern_atom('_NET_WM_PID')
        self.protocols = self.d.intern_atom('WM_PROTOCOLS')
        self.delete = self.d.intern_atom('WM_DELETE_WINDOW')

    def window_of(self, pid):
        clients = self.root.get_full_property(self.client_list, Xatom.WINDOW)
        for wid in (clients.value if clients else []):
            window = self.d.create_resource_object('window', wid)
            try:
                owner = window.get_full_property(self.wm_pid, Xatom.CARDINAL)
            except Exception:  # the window went away between the two requests
                continue
            if owner and owner.value[0] == pid:
                return window
        return None

    def close(self, window):
        message = event.ClientMessage(window=window, client_type=self.protocols,
                                      data=(32, [self.delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message)
        self.d.flush()


def run_once(screen, exe, env):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(exe, [exe], env, file_actions=QUIET)
    mapped_at = None
    window = None
    try:
        while True:
            now = time.perf_counter_ns()
            if now - start > TIMEOUT_S * 1e9:
                raise RuntimeError(f'{exe}: no painted window in {TIMEOUT_S} s')
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                raise RuntimeError(f'{exe} exited early with status {status}')
            window = window or screen.window_of(pid)
            if window is not None:
                try:
                    viewable = window.get_attributes().map_state == X.IsViewable
                    if viewable and mapped_at is None:
                        mapped_at = time.perf_counter_ns()
                    if viewable and painted(window, window.get_geometry()):
                        frame_at = time.perf_counter_ns()
                        break
                except Exception:  # not yet ready for GetImage
                    pass
            time.sleep(0.0002)
        screen.close(window)
        _, status, usage = os.wait4(pid, 0)
        pid = None
        # A crash on the way out does not change the start-up figures, but is reported.
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            failures.add(f'{exe}: wait status {status} after WM_DELETE_WINDOW')
        return (mapped_at - start) / 1e6, (frame_at - start) / 1e6, usage.ru_maxrss / 1024
    finally:
        if pid is not None:
            os.kill(pid, 9)
            os.waitpid(pid, 0)


def main():
    runs = int(sys.argv[1])
    env = {k: os.environ[k] for k in ('DISPLAY', 'PATH', 'HOME', 'XDG_RUNTIME_DIR', 'LANG') if k in os.environ}
    programs = []
    for arg in sys.argv[2:]:
        words = arg.split()
        name, exe = words[0].split('=', 1)
        programs.append((name, exe, dict(env, **dict(w.split('=', 1) for w in words[1:]))))
    screen = Screen()
    results = {name: [] for name, _, _ in programs}
    for warm_up in (True, False):
        for _ in range(2 if warm_up else runs):
            for name, exe, program_env in programs:
                sample = run_once(screen, exe, program_env)
                if not warm_up:
                    results[name].append(sample)

    print(f'{runs} runs each, alternating; medians (min-max of first frame)\n')
    print('| program | mapped | first frame | peak RSS |')
    print('|---|---|---|---|')
    medians = {}
    for name, samples in results.items():
        mapped, frame, rss = (statistics.median(s[i] for s in samples) for i in range(3))
        low, high = min(s[1] for s in samples), max(s[1] for s in samples)
        medians[name] = (frame, rss)
        print(f'| {name} | {mapped:.1f} ms | {frame:.1f} ms ({low:.1f}-{high:.1f}) | {rss:.1f} MiB |')
    for failure in sorted(failures):
        print(f'\nWARNING: {failure}')
    print()
    floors = {p[2].get('LANG'): p[0] for p in programs if p[0].startswith('floor')}
    others = [p for p in programs if not p[0].startswith('floor')]
    for a, _, a_env in others:
        b = floors.get(a_env.get('LANG'))
        if b:
            (ta, ra), (tb, rb) = medians[a], medians[b]
            print(f'{a}/{b} first frame: {ta / tb:.2f}x; peak RSS {a} - {b}: {ra - rb:+.1f} MiB')
    for i, (a, a_exe, a_env) in enumerate(others):
        for b, b_exe, b_env in others[i + 1:]:
            if a_exe == b_exe and a_env.get('LANG') == b_env.get('LANG'):
                (ta, ra), (tb, rb) = medians[a], medians[b]
                print(f'{a} - {b}: {ta - tb:+.1f} ms first frame, {ra - rb:+.1f} MiB peak RSS')


if __name__ == '__main__':
    main()
