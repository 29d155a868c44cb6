#!/usr/bin/env bash
# Runs the page's unit tests (Node's test runner with jsdom) from a clean clone: installs
# Node.js and npm with apt-get only when either command is missing, installs the locked npm
# packages, runs every ui/tests/*.test.js and prints a count line. Exits non-zero on failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../ui"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "Installing Node.js and npm"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends nodejs npm
fi

npm ci --silent --no-audit --no-fund

shopt -s nullglob
tests=(tests/*.test.js)
if ((${#tests[@]} == 0)); then
  echo "page tests: no test files in ui/tests" >&2
  exit 1
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
node --test --test-reporter=tap "${tests[@]}" >"$log" 2>&1 || status=$?
# The whole report only when something failed; the count line always.
if ((status != 0)); then cat "$log"; fi
passed=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -n 1)
failed=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -n 1)
echo "page tests: ${passed:-0} passed, ${failed:-unknown} failed"
if ((status == 0)) && [[ -z "$passed" || "$passed" == 0 ]]; then
  echo "page tests: the runner reported no passing test" >&2
  exit 1
fi
exit "$status"
