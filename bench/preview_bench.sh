#!/usr/bin/env bash
# The whole-process preview benchmark: times `ovicraft preview --sheet` of the full benchmark
# breed slot (both genders, 7 ages, 4 facings: 56 creatures of 14 parts from about 30 MiB of
# sprites) beside the floor, bench_preview_floor decoding the same frames with the same reader
# and copying each as often as the sheet draws it, and prints the medians, their ratio and the
# preview's peak memory. Goal: at most 2 times the floor. It prints figures and fails only
# when a run fails.
#
#   bash bench/preview_bench.sh            (OVICRAFT_BENCH_RUNS=N for N timed runs of each, default 5)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bench_name=preview_bench
# shellcheck source=bench/bench_common.sh
source bench/bench_common.sh

bash scripts/build.sh dev ovicraft bench_breed bench_preview_floor >/dev/null
ovicraft=$PWD/build/dev/bin/ovicraft
floor_program=$PWD/build/dev/bench/bench_preview_floor

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
project=$work/project
build/dev/bench/bench_breed "$project" >/dev/null
sprite_bytes=$(cat "$project"/*.c16 | wc -c)

sheet=$work/sheet.png
# The frames the sheet draws, as it tells them, are the floor's list.
"$ovicraft" preview "$project" --sheet --json -o "$sheet" >"$work/sheet.json"
/usr/bin/python3 - "$work/sheet.json" >"$work/frames.tsv" <<'PY'
import json, sys
for creature in json.load(open(sys.argv[1]))["creatures"]:
    for part in creature["parts"]:
        print(f"{part['frame']}\t{part['sprite']}")
PY
draws=$(wc -l <"$work/frames.tsv")
read -r creatures size < <(/usr/bin/python3 -c 'import json, sys
s = json.load(open(sys.argv[1]))
print(len(s["creatures"]), "%dx%d" % (s["width"], s["height"]))' "$work/sheet.json")
distinct=$(sort -u "$work/frames.tsv" | wc -l)
sprites_drawn=$(cut -f 2 "$work/frames.tsv" | sort -u | wc -l)

preview_times=()
floor_times=()
preview_rss=()

preview_once() { timed "$work/out" "$ovicraft" preview "$project" --sheet -o "$sheet"; }
floor_once() { timed "$work/floor.out" "$floor_program" "$work/frames.tsv"; }

# One untimed run of each first, so that every timed run finds the files in the page cache.
preview_once
floor_once
for ((i = 1; i <= runs; i++)); do
  preview_once
  preview_times+=("$elapsed_ms")
  preview_rss+=("$peak_kib")
  floor_once
  floor_times+=("$elapsed_ms")
done

preview_median=$(median "${preview_times[@]}")
floor_median=$(median "${floor_times[@]}")
rss_max=$(printf '%s\n' "${preview_rss[@]}" | sort -n | tail -n 1)

awk -v p="$preview_median" -v f="$floor_median" -v r="$rss_max" -v n="$runs" -v s="$sprite_bytes" \
  -v c="$creatures" -v d="$draws" -v u="$distinct" -v files="$sprites_drawn" -v size="$size" \
  -v pt="${preview_times[*]}" -v ft="${floor_times[*]}" 'BEGIN {
  printf "Whole-process preview --sheet of a full breed slot, %d timed runs of each\n", n
  printf "  slot sprites          %.1f MiB\n", s / 1048576
  printf "  sheet                 %s pixels, %d creatures\n", size, c
  printf "  frames drawn          %d (%d distinct, from %d sprite files)\n", d, u, files
  printf "  preview runs (ms)     %s\n", pt
  printf "  floor runs (ms)       %s\n", ft
  printf "  median preview        %.1f ms\n", p
  printf "  median floor          %.1f ms (the same frames decoded and copied)\n", f
  printf "  ratio                 %.2fx the floor (goal: at most 2x) %s\n", p / f, (p <= 2 * f ? "met" : "missed")
  printf "  preview peak memory   %.1f MiB\n", r / 1024
}'
