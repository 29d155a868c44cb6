#!/usr/bin/env bash
# The whole-process compile benchmark: times `ovicraft compile` of a full breed slot (17 parts,
# both genders, 7 ages, 16 frames of 100 x 100, about 30 MiB of sprites) beside the floor, a
# durable copy of the same input files into one file (`cat FILES > tmp && sync tmp && mv tmp
# out`), and prints the medians, their ratio and the compile's peak memory. Goals: at most 1.5
# times the floor; peak memory at most 64 MiB. It prints figures and fails only when a run fails.
#
#   bash bench/compile_bench.sh            (OVICRAFT_BENCH_RUNS=N for N timed runs of each, default 5)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bench_name=compile_bench
# shellcheck source=bench/bench_common.sh
source bench/bench_common.sh

bash scripts/build.sh dev ovicraft bench_breed >/dev/null
ovicraft=$PWD/build/dev/bin/ovicraft
genomes=$PWD/build/dev/resources/genomes

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
project=$work/project
build/dev/bench/bench_breed "$project"

# The floor reads what the compile reads: every sprite, every body-data file and the genome
# with its companion.
inputs=("$project"/*.c16 "$project"/Body\ Data/*.att "$genomes/cfe.gen")
if [[ -f $genomes/cfe.gno ]]; then inputs+=("$genomes/cfe.gno"); fi
sprite_bytes=$(cat "$project"/*.c16 | wc -c)
input_bytes=$(cat "${inputs[@]}" | wc -c)
if ((sprite_bytes < 20 * 1024 * 1024)); then
  echo "compile_bench: the slot's sprites hold only $sprite_bytes bytes, under 20 MiB" >&2
  exit 1
fi

agent=$work/bench.agents
floor=$work/floor.bin
compile_times=()
cat_times=()
compile_rss=()
compile_cpu=()

compile_once() {
  rm -f -- "$agent"
  timed "$work/out" "$ovicraft" compile "$project" --genome cfe -o "$agent"
}

# The floor is a durable copy, as the compile's output is: the same bytes written to a
# temporary file, flushed to disk, then renamed into place.
cat_once() {
  rm -f -- "$floor"
  timed "$work/floor.out" sh -c 'cat -- "$@" >"$0.tmp" && sync "$0.tmp" && mv "$0.tmp" "$0"' "$floor" "${inputs[@]}"
}

# One untimed run of each first, so that every timed run finds the files in the page cache.
compile_once
cat_once
for ((i = 1; i <= runs; i++)); do
  compile_once
  compile_times+=("$elapsed_ms")
  compile_rss+=("$peak_kib")
  compile_cpu+=("$cpu_ms")
  cat_once
  cat_times+=("$elapsed_ms")
done

agent_bytes=$(wc -c <"$agent")
compile_median=$(median "${compile_times[@]}")
cat_median=$(median "${cat_times[@]}")
rss_median=$(median "${compile_rss[@]}")
cpu_median=$(median "${compile_cpu[@]}")
rss_max=$(printf '%s\n' "${compile_rss[@]}" | sort -n | tail -n 1)

mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }
awk -v c="$compile_median" -v f="$cat_median" -v r="$rss_max" -v a="$agent_bytes" \
  -v sprites="$(mib "$sprite_bytes")" -v inputs="$(mib "$input_bytes")" -v agent="$(mib "$agent_bytes")" \
  -v cpu="$cpu_median" -v n="$runs" -v files="${#inputs[@]}" -v rm="$rss_median" \
  -v ct="${compile_times[*]}" -v ft="${cat_times[*]}" 'BEGIN {
  goal = 64
  printf "Whole-process compile of a full breed slot, %d timed runs of each\n", n
  printf "  sprites               %s\n", sprites
  printf "  input files           %d, %s\n", files, inputs
  printf "  agent                 %s\n", agent
  printf "  compile runs (ms)     %s\n", ct
  printf "  copy floor runs (ms)  %s\n", ft
  printf "  median compile        %.1f ms\n", c
  printf "  median compile CPU    %.0f ms (user and system, all threads)\n", cpu
  printf "  median copy floor     %.1f ms (cat, sync, mv)\n", f
  printf "  ratio                 %.2fx the floor (goal: at most 1.5x) %s\n", c / f, (c <= 1.5 * f ? "met" : "missed")
  printf "  compile peak memory   %.1f MiB (median %.1f MiB)\n", r / 1024, rm / 1024
  printf "  memory goal           %.1f MiB %s\n", goal, (r / 1024 <= goal ? "met" : "missed")
}'
