#!/usr/bin/env bash
# The start-up cost of the command line: times `ovicraft --version` beside the floor, a C program
# that returns at once, and prints the medians, their ratio and the peak memory of each. Goals: at
# most 3 times the floor; peak memory at most 12 MiB. It prints figures and fails only when a run
# fails.
#
#   bash bench/version_bench.sh            (OVICRAFT_BENCH_RUNS=N for N timed runs of each, default 21)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

OVICRAFT_BENCH_RUNS=${OVICRAFT_BENCH_RUNS:-21}
bench_name=version_bench
# shellcheck source=bench/bench_common.sh
source bench/bench_common.sh

bash scripts/build.sh dev ovicraft >/dev/null
ovicraft=$PWD/build/dev/bin/ovicraft

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/floor.c"
cc -O2 -o "$work/floor" "$work/floor.c"

version_times=()
floor_times=()
version_rss=()
floor_rss=()
timed "$work/out" "$ovicraft" --version
timed "$work/out" "$work/floor"
for ((i = 1; i <= runs; i++)); do
  timed "$work/out" "$ovicraft" --version
  version_times+=("$elapsed_ms")
  version_rss+=("$peak_kib")
  timed "$work/out" "$work/floor"
  floor_times+=("$elapsed_ms")
  floor_rss+=("$peak_kib")
done

awk -v v="$(median "${version_times[@]}")" -v f="$(median "${floor_times[@]}")" \
  -v vr="$(median "${version_rss[@]}")" -v fr="$(median "${floor_rss[@]}")" -v n="$runs" 'BEGIN {
  printf "ovicraft --version beside a C program that returns at once, %d timed runs of each\n", n
  printf "  median ovicraft       %.1f ms, peak memory %.1f MiB\n", v, vr / 1024
  printf "  median floor          %.1f ms, peak memory %.1f MiB\n", f, fr / 1024
  printf "  ratio                 %.2fx the floor (goal: at most 3x) %s\n", v / f, (v <= 3 * f ? "met" : "missed")
  printf "  memory goal           12.0 MiB %s\n", (vr / 1024 <= 12 ? "met" : "missed")
}'
