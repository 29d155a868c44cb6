#!/usr/bin/env bash
# The whole-process agent build benchmark: `ovicraft agent build` of a PRAY source that inlines
# every file of a full breed slot (about 31 MiB of sprites and body data), stored (--store)
# beside a durable copy of the same files (`cat FILES > tmp && sync tmp && mv tmp out`), and
# compressed beside `gzip -6` of the same files to a file, made durable the same way. Goals: at
# most 1.5 times the copy stored, at most 1.2 times gzip compressed. It prints figures and
# fails only when a run fails.
#
#   bash bench/agent_build_bench.sh        (OVICRAFT_BENCH_RUNS=N for N timed runs of each, default 5)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bench_name=agent_build_bench
# shellcheck source=bench/bench_common.sh
source bench/bench_common.sh

bash scripts/build.sh dev ovicraft bench_breed >/dev/null
ovicraft=$PWD/build/dev/bin/ovicraft

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
project=$work/project
build/dev/bench/bench_breed "$project"

inputs=("$project"/*.c16 "$project"/Body\ Data/*.att)
input_bytes=$(cat "${inputs[@]}" | wc -c)
source_file=$project/agent.txt
{
  printf '"en-GB"\ngroup AGNT "Bench Agent"\n"Agent Type" 0\n"Script Count" 0\n"Dependency Count" %d\n' "${#inputs[@]}"
  n=0
  for file in "${inputs[@]}"; do
    n=$((n + 1))
    printf '"Dependency %d" "%s"\n' "$n" "$(basename "$file")"
  done
  for file in "${inputs[@]}"; do
    printf 'inline FILE "%s" "%s"\n' "$(basename "$file")" "${file#"$project"/}"
  done
} >"$source_file"

agent=$work/bench.agents
floor=$work/floor.bin
build_once() { # --store or nothing
  rm -f -- "$agent"
  timed "$work/out" "$ovicraft" agent build "$source_file" -o "$agent" "$@"
}
copy_once() {
  rm -f -- "$floor"
  timed "$work/floor.out" sh -c 'cat -- "$@" >"$0.tmp" && sync "$0.tmp" && mv "$0.tmp" "$0"' "$floor" "${inputs[@]}"
}
gzip_once() {
  rm -f -- "$floor"
  timed "$work/floor.out" sh -c 'gzip -6 -c -- "$@" >"$0.tmp" && sync "$0.tmp" && mv "$0.tmp" "$0"' "$floor" \
    "${inputs[@]}"
}

stored=() copies=() compressed=() gzips=() rss=()
# One untimed run of each first, so that every timed run finds the files in the page cache.
build_once --store
copy_once
for ((i = 1; i <= runs; i++)); do
  build_once --store
  stored+=("$elapsed_ms")
  rss+=("$peak_kib")
  copy_once
  copies+=("$elapsed_ms")
done
stored_bytes=$(wc -c <"$agent")
build_once
gzip_once
for ((i = 1; i <= runs; i++)); do
  build_once
  compressed+=("$elapsed_ms")
  rss+=("$peak_kib")
  gzip_once
  gzips+=("$elapsed_ms")
done
compressed_bytes=$(wc -c <"$agent")
gzip_bytes=$(wc -c <"$floor")
rss_max=$(printf '%s\n' "${rss[@]}" | sort -n | tail -n 1)

awk -v s="$(median "${stored[@]}")" -v c="$(median "${copies[@]}")" -v z="$(median "${compressed[@]}")" \
  -v g="$(median "${gzips[@]}")" -v n="$runs" -v files="${#inputs[@]}" -v inputs="$input_bytes" \
  -v sb="$stored_bytes" -v zb="$compressed_bytes" -v gb="$gzip_bytes" -v r="$rss_max" \
  -v st="${stored[*]}" -v ct="${copies[*]}" -v zt="${compressed[*]}" -v gt="${gzips[*]}" 'BEGIN {
  mib = 1048576
  printf "Whole-process agent build of a source inlining a full breed slot, %d timed runs of each\n", n
  printf "  input files               %d, %.1f MiB\n", files, inputs / mib
  printf "  stored agent              %.1f MiB; compressed agent %.1f MiB; gzip -6 %.1f MiB\n", sb / mib, zb / mib, gb / mib
  printf "  --store runs (ms)         %s\n", st
  printf "  copy floor runs (ms)      %s\n", ct
  printf "  compressed runs (ms)      %s\n", zt
  printf "  gzip -6 runs (ms)         %s\n", gt
  printf "  median --store            %.1f ms; copy floor %.1f ms\n", s, c
  printf "  ratio stored              %.2fx the copy (goal: at most 1.5x) %s\n", s / c, (s <= 1.5 * c ? "met" : "missed")
  printf "  median compressed         %.1f ms; gzip -6 %.1f ms\n", z, g
  printf "  ratio compressed          %.2fx gzip -6 (goal: at most 1.2x) %s\n", z / g, (z <= 1.2 * g ? "met" : "missed")
  printf "  peak memory               %.1f MiB\n", r / 1024
}'
