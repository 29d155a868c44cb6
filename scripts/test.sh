#!/usr/bin/env bash
# Runs the test stages from a clean clone on Debian 12, installing what is missing first:
#   bash scripts/test.sh [STAGE...]      every stage when none is named, in this order:
#   cpp      the C++ tests, warnings as errors (build/ci, built with Debian's hardening flags)
#   page     the page's unit tests (Node's test runner with jsdom)
#   e2e      the end-to-end tests of the real window under Xvfb (the cpp stage's tree)
#   asan     the C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the suites that run threads, under ThreadSanitizer
#   fuzz     a short run of every fuzz target (OVICRAFT_FUZZ_SECONDS each, default 30)
#   package  the Debian package made from the cpp stage's tree, and its checks
# A failing stage does not stop the later ones. Each stage reports what ran, what passed and
# its time; the last line is "tests: N passed, M failed" (fuzz targets are not tests and are
# reported as targets). Exits non-zero when anything failed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

readonly STAGES=(cpp page e2e asan tsan fuzz package)

usage() { sed -n '2,13s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

wanted=()
for arg in "$@"; do
  case $arg in
    -h | --help) usage; exit 0 ;;
    *)
      if [[ " ${STAGES[*]} " != *" $arg "* ]]; then
        echo "test.sh: unknown stage '$arg'; the stages are: ${STAGES[*]}" >&2
        exit 2
      fi
      wanted+=("$arg")
      ;;
  esac
done
((${#wanted[@]} > 0)) || wanted=("${STAGES[@]}")

bash scripts/deps.sh

jobs=$(nproc)
export OVICRAFT_FUZZ_SEEDS="$PWD/build/fuzz-seeds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log

# What the current stage counted; a stage adds to these and may set `note`.
stage_passed=0
stage_failed=0
note=""

# The tests of one build tree (further arguments go to ctest). ctest's closing line gives
# the counts; without it (ctest itself failed) the stage counts one failure.
run_ctest() {
  local status=0
  ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}" 2>&1 | tee "$log" || status=$?
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ -z $line ]]; then
    stage_failed=$((stage_failed + 1))
    return 1
  fi
  local failed total
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  stage_passed=$((stage_passed + total - failed))
  stage_failed=$((stage_failed + failed))
  ((status == 0 && failed == 0))
}

# A build that fails is one failure of its stage, and its tests are not run.
build() {
  if ! bash scripts/build.sh "$@"; then
    stage_failed=$((stage_failed + 1))
    note="the build of '$1' failed"
    return 1
  fi
}

stage_cpp() {
  build ci || return 0
  run_ctest build/ci || true
}

# counts STATUS LABEL SILENCE: adds the counts of the log's last "LABEL: N passed, M failed" line to
# the stage's; without that line the stage counts one failure and says SILENCE. A run that
# failed although its line counts no failure counts one.
counts() {
  local status=$1 label=$2 silence=$3 line
  line=$(grep -E "^$label: [0-9]+ passed, [0-9]+ failed" "$log" | tail -n 1 || true)
  if [[ -z $line ]]; then
    stage_failed=$((stage_failed + 1))
    note=$silence
    return 0
  fi
  stage_passed=$((stage_passed + $(sed -E "s/^$label: ([0-9]+) passed.*/\1/" <<<"$line")))
  stage_failed=$((stage_failed + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")))
  if ((status != 0)) && [[ $line == *" 0 failed"* ]]; then stage_failed=$((stage_failed + 1)); fi
}

stage_page() {
  local status=0
  bash scripts/ui-test.sh 2>&1 | tee "$log" || status=$?
  counts "$status" "page tests" "the page's test runner did not report"
}

# unittest ends with "Ran N tests" and "OK" or "FAILED (failures=F, errors=E, ...)".
stage_e2e() {
  local status=0
  OVICRAFT_E2E_PRESET=ci bash scripts/e2e.sh 2>&1 | tee "$log" || status=$?
  local ran
  ran=$(sed -n -E 's/^Ran ([0-9]+) tests? in .*/\1/p' "$log" | tail -n 1)
  if [[ -z $ran ]]; then
    stage_failed=$((stage_failed + 1))
    note="the end-to-end run did not report"
    return 0
  fi
  local bad=0 verdict
  verdict=$(grep -E '^(OK|FAILED)' "$log" | tail -n 1 || true)
  for kind in failures errors unexpected\ successes; do
    local count
    count=$(sed -n -E "s/.*${kind}=([0-9]+).*/\1/p" <<<"$verdict")
    bad=$((bad + ${count:-0}))
  done
  if ((status != 0 && bad == 0)); then bad=1; fi
  stage_passed=$((stage_passed + ran - bad))
  stage_failed=$((stage_failed + bad))
}

# The packaging and source-layout tests check files, not code: the cpp stage runs them once.
stage_asan() {
  build asan || return 0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build/asan -LE "packaging|source" || true
}

# Only the suites marked THREADS are built and run here.
stage_tsan() {
  build tsan thread_tests || return 0
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest build/tsan -L threads || true
}

stage_fuzz() {
  local status=0
  bash scripts/fuzz.sh "${OVICRAFT_FUZZ_SECONDS:-30}" 2>&1 | tee "$log" || status=$?
  local line
  line=$(grep -E '^fuzz targets: [0-9]+ ran' "$log" | tail -n 1 || true)
  if [[ -z $line ]]; then
    stage_failed=$((stage_failed + 1))
    note="the fuzz run did not report"
    return 0
  fi
  local failed
  failed=$(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")
  stage_failed=$((stage_failed + failed))
  if ((status != 0 && failed == 0)); then stage_failed=$((stage_failed + 1)); fi
  note=${line#fuzz }
}

stage_package() {
  local status=0
  OVICRAFT_PACKAGE_PRESET=ci bash scripts/package-check.sh 2>&1 | tee "$log" || status=$?
  counts "$status" "package checks" "the package was not built or not checked"
}

passed=0
failed=0
summary=()
for stage in "${wanted[@]}"; do
  echo "== $stage"
  stage_passed=0
  stage_failed=0
  note=""
  started=$SECONDS
  "stage_$stage"
  took=$((SECONDS - started))
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  if [[ $stage == fuzz && -z $note ]]; then note="$stage_failed failed"; fi
  [[ -n $note ]] || note="$stage_passed passed, $stage_failed failed"
  summary+=("$(printf '%-8s %3dm%02ds  %s' "$stage" $((took / 60)) $((took % 60)) "$note")")
  echo "-- $stage: $note in $((took / 60))m$((took % 60))s"
done

echo "== Summary"
printf '%s\n' "${summary[@]}"
echo "tests: $passed passed, $failed failed"
((failed == 0))
