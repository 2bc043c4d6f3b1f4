#!/usr/bin/env bash
# The browser edition in real browsers: builds the page with the machine's
# emscripten (Debian 12's 3.1.6 or 13's 3.1.69) against the wasm GMP and
# MPFR of scripts/wasm-libs.sh, then drives it in Debian's headless Chromium
# and Firefox with puppeteer-core (tests/web/e2e.mjs): the layout, the
# texts, the tab order, the calculation, the message box, the separator,
# and every row of the keyboard path table of the desktop suites; runs the
# forms part's contract suite on the web backend in headless Chromium
# (tests/web/contracts.mjs); then reads the page through AT-SPI in Chromium
# on a private desktop (tests/web/AccessibilityTree.py), and walks its
# keyboard path there with the real Orca (tests/web/OrcaWeb.py). Installs
# what is missing; the npm
# packages are those tests/web/package-lock.json pins. Ends with one line for
# all, "web: N passed, N failed".
#   bash scripts/test-web.sh [--browser chromium|firefox] [--shots DIR]
#   bash scripts/debian-root.sh run 13 -- bash scripts/test-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

browsers=()
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --browser) browsers+=(--browser "${2:?--browser needs chromium or firefox}"); shift 2 ;;
    --shots) shots="${2:?--shots needs a folder}"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

source scripts/Packages.sh
bash scripts/setup.sh web
# npm comes with nodejs where node is not Debian's own; it is needed only
# while the suite's packages are not there yet.
if [ ! -d tests/web/node_modules/puppeteer-core ] && ! command -v npm >/dev/null; then
  install_missing npm
fi

# The page and the contract suite's page, in one build.
site="$(bash scripts/build-web.sh "build/web-$(emcc -dumpversion)" -DQW_BUILD_TESTS=ON)"
build="$(dirname "$site")"

# The desktop suites' keyboard paths, for the page's suite.
mkdir -p "$build/web-tests"
# Node 20 takes emscripten 3.1.6's output only without its own fetch.
node_flags=()
if node --no-experimental-fetch -e 0 2>/dev/null; then node_flags+=(--no-experimental-fetch); fi
node "${node_flags[@]}" "$build/tests/web/KeyboardPathsJson.js" >"$build/web-tests/paths.json"

(cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; })
status=0
node tests/web/e2e.mjs --site "$site" --paths "$build/web-tests/paths.json" --dfm app/Unit1.dfm \
  ${browsers[@]+"${browsers[@]}"} ${shots:+--shots "$shots"} | tee "$build/web-tests/e2e.log" || status=1
# The forms part's contract suite on the web backend, in headless Chromium.
node tests/web/contracts.mjs "$build/tests/web" | tee "$build/web-tests/contracts.log" || status=1
# The page as a screen reader reads it, in Chromium through AT-SPI.
/usr/bin/python3 tests/web/AccessibilityTree.py "$site" | tee "$build/web-tests/a11y.log" || status=1
# What Orca says along the keyboard path of the page in Chromium.
/usr/bin/python3 tests/web/OrcaWeb.py "$site" | tee "$build/web-tests/orca.log" || status=1

# One closing line for the four suites.
passed=0 failed=0
for log in "$build/web-tests/e2e.log" "$build/web-tests/contracts.log" "$build/web-tests/a11y.log" \
  "$build/web-tests/orca.log"; do
  read -r p f < <(sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$log" | tail -1) || true
  [ -n "${p:-}" ] || { p=0 f=1; }
  passed=$((passed + p)) failed=$((failed + f))
done
echo "web: $passed passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
