"""Start-up of programs beside their floor, alternated in one run.

Usage: StartupBench.py --timer TIMER --scratch DIR [--runs N] [--before CMD]
                       [--marks [--marks-drive D:]] [--floor NAME]...
                       'NAME=[VAR=VALUE ...] PROGRAM [ARG...]'...

Each program runs under TIMER (bench/StartupTimer) with this process's
environment and its own VARs. The first warm-up round saves each program's
settled window as its reference, a second is discarded; then N rounds, each
starting with the next program in turn, so that drift in the machine hits all
alike. --before CMD runs (through sh, untimed) before every single start, e.g.
to drop the page cache.

Prints, per program, the medians and range of the first full frame and of peak
RSS; and for each program against each floor (the programs named by --floor,
by default the one named floor) the median of the per-round ratios and their
spread: the middle half and the whole range. A ratio of medians would hide a
slow round of one program behind a quick one of the other.

--marks: the programs are builds that write timing marks
(vcl/rtl/StartupMarks.h). Each start gets a file of its own for them, and a
table per program gives each mark's median time since the process started,
the median step from the mark before, and the same for the floor's mark of
that name. --marks-drive puts a drive before the file's path, for a Windows
program under Wine.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys


def parse(program, base):
    name, rest = program.split('=', 1)
    words = shlex.split(rest)
    env = dict(base)
    while words and '=' in words[0] and not words[0].startswith('/'):
        key, value = words.pop(0).split('=', 1)
        env[key] = value
    return name, words, env


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method='inclusive')
    return q[0], q[2]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--timer', required=True)
    parser.add_argument('--scratch', required=True)
    parser.add_argument('--runs', type=int, default=30)
    parser.add_argument('--before')
    parser.add_argument('--floor', action='append')
    parser.add_argument('--marks', action='store_true')
    parser.add_argument('--marks-drive', default='')
    parser.add_argument('program', nargs='+', help='NAME=[VAR=VALUE ...] COMMAND')
    args = parser.parse_args()

    programs = [parse(program, os.environ) for program in args.program]
    names = [name for name, _, _ in programs]
    floors = args.floor or ['floor']
    for floor in floors:
        if floor not in names:
            sys.exit(f'no program named {floor}')
    samples = {name: {} for name in names}  # name -> round -> (frame ms, peak RSS KiB)
    marks = {name: {} for name in names}  # name -> round -> [(mark, ms since the start)]
    failed = {name: 0 for name in names}

    def start(round_, name, argv, env):
        reference = os.path.join(args.scratch, name + '.image')
        # Kept running a while after the frame, so that the peak resident
        # size holds what the program does once it has settled too.
        mode = ['--save', reference] if round_ == 0 else ['--reference', reference, '--linger', '300']
        if args.before:
            subprocess.run(args.before, shell=True, check=True)
        marks_file = os.path.join(args.scratch, name + '.marks')
        if args.marks:
            if os.path.exists(marks_file):
                os.remove(marks_file)
            env = dict(env, QW_STARTUP_MARKS=args.marks_drive + marks_file)
        done = subprocess.run([args.timer] + mode + ['--'] + argv, env=env, capture_output=True, text=True)
        fields = done.stdout.split()
        if done.returncode != 0 or len(fields) != 5:
            sys.stderr.write(f'{name}, round {round_}: {done.stderr.strip() or "exit " + str(done.returncode)}\n')
            return None
        if fields[3] != '0':
            sys.stderr.write(f'{name}, round {round_}: wait status {fields[3]} after WM_DELETE_WINDOW\n')
        if args.marks and round_ >= 2:
            started = float(fields[4])
            made = []
            if os.path.exists(marks_file):
                with open(marks_file) as f:
                    for line in f:
                        mark, _, at = line.rstrip('\n').rpartition(' ')
                        made.append((mark, float(at) - started))
            made.append(('first full frame (timer)', float(fields[1])))
            marks[name][round_] = made
        return float(fields[1]), float(fields[2])

    for round_ in range(args.runs + 2):
        for j in range(len(programs)):
            name, argv, env = programs[(round_ + j) % len(programs)]
            sample = start(round_, name, argv, env)
            if round_ < 2:
                if sample is None:
                    sys.exit(f'{name} does not start')
            elif sample is None:
                failed[name] += 1
            else:
                samples[name][round_] = sample

    print(f'{args.runs} rounds, alternating (2 warm-up rounds not counted); first full frame and peak RSS\n')
    print('| program | first frame, median (min-max) | peak RSS, median |')
    print('|---|---|---|')
    for name in names:
        frames = [s[0] for s in samples[name].values()]
        rss = [s[1] / 1024 for s in samples[name].values()]
        lost = f' ({failed[name]} failed)' if failed[name] else ''
        if frames:
            print(f'| {name}{lost} | {statistics.median(frames):.1f} ms ({min(frames):.1f}-{max(frames):.1f}) | '
                  f'{statistics.median(rss):.1f} MiB |')
    print()
    for floor_name in floors:
        floor = samples[floor_name]
        for name in names:
            # A later floor is measured against the earlier ones, not back.
            if name in floors and floors.index(name) <= floors.index(floor_name):
                continue
            rounds = [r for r in samples[name] if r in floor]
            if not rounds:
                continue
            ratios = [samples[name][r][0] / floor[r][0] for r in rounds]
            memory = [samples[name][r][1] - floor[r][1] for r in rounds]
            low, high = quartiles(ratios)
            print(f'{name}/{floor_name}: paired median {statistics.median(ratios):.3f}x, '
                  f'middle half {low:.3f}-{high:.3f}, range {min(ratios):.3f}-{max(ratios):.3f} (n={len(ratios)}); '
                  f'peak RSS {statistics.median(memory):+.0f} KiB')
    if args.marks:
        print_marks(marks, names, floors)


def mark_medians(rounds):
    """Each mark's median time and median step from the mark before, in the
    order of the first round; a mark made more than once counts its first."""
    at, step, order = {}, {}, []
    for made in rounds.values():
        seen, previous = set(), 0.0
        for mark, ms in made:
            if mark in seen:
                continue
            seen.add(mark)
            if mark not in at:
                order.append(mark)
                at[mark], step[mark] = [], []
            at[mark].append(ms)
            step[mark].append(ms - previous)
            previous = ms
    return order, {m: statistics.median(at[m]) for m in order}, {m: statistics.median(step[m]) for m in order}


def print_marks(marks, names, floors):
    floor_name = floors[0]
    floor_order, floor_at, floor_step = mark_medians(marks[floor_name])
    for name in names:
        if name in floors or not marks[name]:
            continue
        order, at, step = mark_medians(marks[name])
        # The floor's marks of its own go after the last mark both made
        # before them.
        place = 0
        for mark in floor_order:
            if mark in at:
                place = order.index(mark) + 1
            else:
                order.insert(place, mark)
                place += 1
        print(f'\n### marks: {name} (medians over {len(marks[name])} starts; ms since the process started)\n')
        print(f'| mark | {name} | step | {floor_name} | step |')
        print('|---|---|---|---|---|')
        for mark in order:
            there = f'{floor_at[mark]:.1f} | {floor_step[mark]:.1f}' if mark in floor_at else '|'
            here = f'{at[mark]:.1f} | {step[mark]:.1f}' if mark in at else '|'
            print(f'| {mark} | {here} | {there} |')

if __name__ == '__main__':
    main()
