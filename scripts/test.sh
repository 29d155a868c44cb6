#!/usr/bin/env bash
# Runs every test suite from a clean clone on Debian 12: installs what is missing, then
# builds and runs the C++ tests (warnings as errors), the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and a short run of every fuzz target.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh

export OVICRAFT_FUZZ_SEEDS="$PWD/build/fuzz-seeds"
rm -rf "$OVICRAFT_FUZZ_SEEDS"
jobs=$(nproc)

echo "== C++ tests (warnings as errors)"
bash scripts/build.sh ci
ctest --test-dir build/ci --output-on-failure -j "$jobs"

echo "== C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== Fuzz targets (short run)"
bash scripts/fuzz.sh "${OVICRAFT_FUZZ_SECONDS:-30}"
