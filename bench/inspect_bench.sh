#!/usr/bin/env bash
# The whole-process inspect benchmark: compiles the full breed slot of the compile benchmark into
# an agent (about 31 MiB), then times `ovicraft inspect AGENT` (the SHA-256 of every block) beside
# the floor, `sha256sum AGENT`, and prints the medians, their ratio and inspect's peak memory, both
# of the whole process and above what `ovicraft --version` takes (the program's own start), which
# is what inspecting the agent costs. Goals: at most 1.5 times the floor; peak memory at most
# 32 MiB. It prints figures and fails only when a run fails.
#
#   bash bench/inspect_bench.sh            (OVICRAFT_BENCH_RUNS=N for N timed runs of each, default 5)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bench_name=inspect_bench
# shellcheck source=bench/bench_common.sh
source bench/bench_common.sh

bash scripts/build.sh dev ovicraft bench_breed >/dev/null
ovicraft=$PWD/build/dev/bin/ovicraft

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
project=$work/project
agent=$work/bench.agents
build/dev/bench/bench_breed "$project"
if ! "$ovicraft" compile "$project" --genome cfe -o "$agent" >"$work/out" 2>"$work/err"; then
  echo "inspect_bench: the compile of the benchmark slot failed" >&2
  cat "$work/err" >&2
  exit 1
fi

inspect_times=()
sha_times=()
inspect_rss=()
inspect_cpu=()
start_rss=()

inspect_once() { timed "$work/out.inspect" "$ovicraft" inspect "$agent"; }
sha_once() { timed "$work/out" sha256sum -- "$agent"; }

# One untimed run of each first, so that every timed run finds the agent in the page cache.
inspect_once
sha_once
for ((i = 1; i <= runs; i++)); do
  inspect_once
  inspect_times+=("$elapsed_ms")
  inspect_rss+=("$peak_kib")
  inspect_cpu+=("$cpu_ms")
  sha_once
  sha_times+=("$elapsed_ms")
  timed "$work/out" "$ovicraft" --version
  start_rss+=("$peak_kib")
done

agent_bytes=$(wc -c <"$agent")
blocks=$(head -n 1 "$work/out.inspect" | sed -n 's/.*, \([0-9]*\) blocks\{0,1\}$/\1/p')
inspect_median=$(median "${inspect_times[@]}")
sha_median=$(median "${sha_times[@]}")
cpu_median=$(median "${inspect_cpu[@]}")
rss_max=$(printf '%s\n' "${inspect_rss[@]}" | sort -n | tail -n 1)
start_median=$(median "${start_rss[@]}")

awk -v i="$inspect_median" -v s="$sha_median" -v r="$rss_max" -v st="$start_median" -v a="$agent_bytes" \
  -v cpu="$cpu_median" -v n="$runs" -v b="$blocks" \
  -v it="${inspect_times[*]}" -v shat="${sha_times[*]}" 'BEGIN {
  work = (r - st) / 1024
  printf "Whole-process inspect of the compiled benchmark slot, %d timed runs of each\n", n
  printf "  agent                 %.1f MiB, %d blocks\n", a / 1048576, b
  printf "  inspect runs (ms)     %s\n", it
  printf "  sha256sum runs (ms)   %s\n", shat
  printf "  median inspect        %.1f ms\n", i
  printf "  median inspect CPU    %.0f ms (user and system)\n", cpu
  printf "  median sha256sum      %.1f ms\n", s
  printf "  ratio                 %.2fx the floor (goal: at most 1.5x) %s\n", i / s, (i <= 1.5 * s ? "met" : "missed")
  printf "  inspect peak memory   %.1f MiB, whole process (goal: at most 32 MiB) %s\n", r / 1024, (r / 1024 <= 32 ? "met" : "missed")
  printf "  of which the start    %.1f MiB (median peak of ovicraft --version)\n", st / 1024
  printf "  inspecting the agent  %.1f MiB above the start (goal: at most 32 MiB) %s\n", work, (work <= 32 ? "met" : "missed")
}'
