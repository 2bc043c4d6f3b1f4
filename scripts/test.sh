#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and
# runs every test on both Debian releases the program serves, 12 and 13: on
# this machine, and in a cached root of the other release
# (scripts/debian-root.sh); the Windows builds' under Wine too, built and run
# with each release's mingw-w64 and Wine. No display is needed: the suites
# use Qt's offscreen platform or start their own Xvfb.
#
# The parts that do not depend on each other run side by side, each into a
# log of its own under build/logs/, printed whole when all have ended: the
# Windows suites on each release, the browser edition on each release, the
# other release's Linux suites, the ARM builds under qemu, Debian's
# installation tester on each release, and this machine's Linux suites,
# whose ctest summary closes the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
host="$(. /etc/os-release && echo "${VERSION_ID%%.*}")"
other="$(bash scripts/debian-root.sh other)"
# Made or brought up to date first, while nothing else needs the machine.
bash scripts/debian-root.sh prepare "$other"

# The release files, built twice from this commit: the same bytes both times.
# They are built on Debian 12, whose packages install on 13 as well, but for
# the armhf one that 13 gets of its own (scripts/release.sh runs each part on
# its release); the first build's files stay for the package tests.
echo "== the release files, built on Debian 12 and 13"
bash tests/package/ReproducibleTest.sh --keep build/tested-release
deb="$(echo build/tested-release/*_amd64.deb)"

logs=build/logs
rm -rf "$logs"
mkdir -p "$logs"
declare -A part_pid part_log
# The heavy parts (each builds and runs suites on every core) run side by
# side only as far as there are cores for them: one at a time on a small
# machine, where side by side would only stretch each suite towards its
# timeout. QW_PARTS sets how many. The slots are the machine's, not the run's
# (a lock file each), so that two runs of the test command at once share them.
cores="$(nproc)"
slots="${QW_PARTS:-$((cores >= 12 ? 3 : cores >= 6 ? 2 : 1))}"
slot_dir=/run/lock
[ -w "$slot_dir" ] || slot_dir=/tmp
# start_part NAME [heavy [--after LOCKFILE]] CMD...: CMD into NAME's log, in a session of its own
# so that the whole part can be stopped; a heavy one once a slot is free, and
# only once the heavy part started before it has had its turn: the slots go
# in the order the parts are started, the longest first. Each part writes its
# exit status to a file: bash forgets a finished child's status once its
# process id is taken again, which a busy machine does within minutes.
start_part() {
  local name="$1"
  shift
  part_log[$name]="$logs/$name.log"
  if [ "$1" = heavy ]; then
    shift
    local first=
    if [ "$1" = --after ]; then first="$2"; shift 2; fi
    # The slot is this shell's lock on a file, let go when it ends; the part
    # itself does not hold the file open, nor does anything it leaves behind.
    # A lock named by --after is taken first, so that waiting for it holds no
    # slot; while another run holds it, the part lets the next one go first.
    setsid bash -c '
      slots="$1" dir="$2" first="$3" turn="$4" status="$5"; shift 5
      if [ -n "$first" ]; then
        exec 4>>"$first"
        flock -n 4 || { : >"$turn"; flock 4; }
      fi
      got=
      while [ -z "$got" ]; do
        for ((k = 1; k <= slots; k++)); do
          exec 3>>"$dir/quarterwave-test-part.$k.lock"
          if flock -n 3; then got=$k; break; fi
          exec 3>&-
        done
        [ -n "$got" ] || sleep 1
      done
      : >"$turn"
      "$@" 3>&- 4>&-
      echo "$?" >"$status"' heavy "$slots" "$slot_dir" "$first" "$logs/.$name.turn" "$logs/.$name.status" "$@" \
      >"${part_log[$name]}" 2>&1 </dev/null &
    part_pid[$name]=$!
    while [ ! -e "$logs/.$name.turn" ] && [ ! -e "$logs/.$name.status" ] && kill -0 "${part_pid[$name]}" 2>/dev/null; do
      sleep 0.2
    done
  else
    setsid bash -c '"${@:2}"; echo "$?" >"$1"' part "$logs/.$name.status" "$@" \
      >"${part_log[$name]}" 2>&1 </dev/null &
    part_pid[$name]=$!
  fi
}
# Stopped with the run, whichever way it ends: also while a part waits its
# turn. A part inside namespaces of its own is the first process there, which
# takes no TERM from outside: what is left of it after ten seconds is killed.
stop_parts() {
  local p left _
  for p in "${part_pid[@]}"; do kill -- "-$p" 2>/dev/null || true; done
  for _ in $(seq 20); do
    left=
    for p in "${part_pid[@]}"; do kill -0 -- "-$p" 2>/dev/null && left=1; done
    [ -n "$left" ] || return 0
    sleep 0.5
  done
  for p in "${part_pid[@]}"; do kill -KILL -- "-$p" 2>/dev/null || true; done
}
trap stop_parts EXIT
# Bash runs no EXIT trap when a signal ends it.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# Debian's installation tester takes no slot: started before the heavy parts
# wait their turns.
start_part piuparts-12 bash scripts/debian-root.sh piuparts 12 "$deb"
start_part piuparts-13 bash scripts/debian-root.sh piuparts 13 "$deb"
# The program built for 64-bit and 32-bit ARM: its suites, the differential
# against the exact reference and the window under qemu, and the programs of
# the release's arm64 and armhf packages. Started first, as the longest part:
# after the others it would wait for a slot while the short ones hold them.
# The packages are installed in their emulated roots first, while the part
# still has the network.
start_part arm heavy bash -c '
  rc=0
  bash tests/package/ArmPackageTest.sh install build/tested-release build/arm-installed || rc=1
  bash scripts/debian-root.sh run "$1" -- env QW_TESTED_RELEASE=build/tested-release \
    QW_ARM_INSTALLED=build/arm-installed bash scripts/test-arm.sh || rc=1
  exit "$rc"' arm "$host"
# The Windows builds, their suites and, under Wine, the shipped Windows files;
# one Wine session on the machine at a time, since two runs' side by side lost
# cases to Wine's start under the load. Second, as the next longest.
start_part windows heavy --after "$slot_dir/quarterwave-test-windows.lock" \
  env QW_TESTED_RELEASE=build/tested-release bash scripts/test-windows.sh
# The Windows builds and suites again with the other release's mingw-w64 and
# Wine, whose compiler and binutils differ from this one's; the release files
# are the same bytes whichever release tests them. After the Windows part,
# as it waits for the same Wine lock.
start_part "windows-$other" heavy --after "$slot_dir/quarterwave-test-windows.lock" \
  bash scripts/debian-root.sh run "$other" -- env QW_BUILD_ROOT="build/debian-$other" \
  bash scripts/test-windows.sh --suites
# The browser edition on each release: the calculation's suites built for
# wasm32 under node, then the page in Chromium and Firefox. What needs the
# network is fetched first (the sources of this machine's wasm32 GMP and
# MPFR, the page suite's npm packages); the suites then run in namespaces of
# their own, as the Linux suites do, the other release's with the wasm32
# libraries its root was made with.
start_part web heavy bash -c '
  source scripts/Packages.sh
  bash scripts/setup.sh web && bash scripts/wasm-libs.sh build >/dev/null || exit 1
  if [ ! -d tests/web/node_modules/puppeteer-core ]; then
    command -v npm >/dev/null || install_missing npm
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) || exit 1
  fi
  rc=0
  for release in "$@"; do
    echo "== the browser edition on Debian $release"
    bash scripts/debian-root.sh run "$release" -- bash -c "
      rc=0; bash scripts/test-web-digits.sh || rc=1; bash scripts/test-web.sh || rc=1; exit \$rc" || rc=1
  done
  exit "$rc"' web "$host" "$other"
start_part "debian-$other" heavy bash scripts/debian-root.sh run "$other" -- \
  env QW_BUILD_ROOT="build/debian-$other" bash scripts/test-linux.sh "$deb"
# The same namespaces as the root's, so that neither run's Orca or X servers
# meet the other's, nor those of another run of the test command; the ARM
# part's suites run in namespaces of their own too. A process in a child
# namespace is still seen from the machine's own.
start_part "debian-$host" heavy bash scripts/debian-root.sh run "$host" -- bash scripts/test-linux.sh "$deb"

failed=()
for name in windows "windows-$other" web "debian-$other" arm piuparts-12 piuparts-13 "debian-$host"; do
  wait "${part_pid[$name]}" || true
  unset "part_pid[$name]"
  rc="$(cat "$logs/.$name.status" 2>/dev/null || echo "none: stopped")"
  echo
  echo "======== $name (exit $rc)"
  cat "${part_log[$name]}"
  [ "$rc" = 0 ] || failed+=("$name")
done
trap - EXIT INT TERM HUP
if [ ${#failed[@]} -gt 0 ]; then
  # The logs above are long, and a reader may see only the end of this
  # output: each failed part's errors again, here.
  for name in "${failed[@]}"; do
    echo
    echo "======== $name failed; its errors:"
    grep -v -E '^ *Start +[0-9]+: |Test +#[0-9]+: .* (Passed|\*\*\*Skipped) ' "${part_log[$name]}" |
      grep -E -B3 -A12 '(^| )FAIL|Error|error:|\*\*\*(Failed|Timeout|Exception)| [1-9][0-9]* tests failed' |
      tail -n 80 || true
    echo "---- the end of its log:"
    tail -n 15 "${part_log[$name]}"
  done
  echo
  echo "FAILED: ${failed[*]} (logs in $logs/)" >&2
  exit 1
fi
