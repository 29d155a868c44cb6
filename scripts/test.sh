#!/usr/bin/env bash
# Runs every test suite from a clean clone on Debian 12: installs what is missing, then
# builds and runs the C++ tests (warnings as errors), the page's unit tests, the end-to-end
# tests of the real window under Xvfb, the same C++ tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, the suites that run threads under ThreadSanitizer, a
# short run of every fuzz target, and the Debian package's checks.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh

export OVICRAFT_FUZZ_SEEDS="$PWD/build/fuzz-seeds"
rm -rf "$OVICRAFT_FUZZ_SEEDS"
jobs=$(nproc)

passed=0
# Runs ctest on one build tree (further arguments go to ctest) and adds its test count to
# the total (ctest fails the script on any failure).
run_ctest() {
  local log
  log=$(mktemp)
  ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}" | tee "$log"
  passed=$((passed + $(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)))
  rm -f "$log"
}

echo "== C++ tests (warnings as errors)"
bash scripts/build.sh ci
run_ctest build/ci

echo "== Page unit tests (Node's test runner with jsdom)"
log=$(mktemp)
bash scripts/ui-test.sh | tee "$log"
passed=$((passed + $(sed -n 's/^page tests: \([0-9]*\) passed.*/\1/p' "$log" | tail -n 1)))

echo "== End-to-end tests of the window (Xvfb, WebKitWebDriver)"
OVICRAFT_E2E_PRESET=ci bash scripts/e2e.sh 2>&1 | tee "$log"
passed=$((passed + $(sed -n 's/^Ran \([0-9]*\) tests\? in .*/\1/p' "$log" | tail -n 1)))
rm -f "$log"

echo "== C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest build/asan

echo "== Tests that run threads, under ThreadSanitizer"
# Only the suites marked THREADS are built here, to keep CI short; a race fails the run.
bash scripts/build.sh tsan thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest build/tsan -L threads

echo "== Fuzz targets (short run)"
bash scripts/fuzz.sh "${OVICRAFT_FUZZ_SECONDS:-30}"
fuzzed=$(grep -c -v '^$' build/fuzz/fuzz-targets.txt || true)

echo "== The Debian package (lintian, its files, the program unpacked from it)"
log=$(mktemp)
bash scripts/package-check.sh 2>&1 | tee "$log"
packaged=$(sed -n 's/^package checks: \([0-9]*\) passed.*/\1/p' "$log" | tail -n 1)
rm -f "$log"

echo "== Summary"
echo "tests: $((passed + fuzzed + packaged)) passed, 0 failed"
