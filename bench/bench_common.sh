# Shared by the whole-process benchmarks (sourced, not run): the run count, GNU time, one timed
# run of a command and the median of figures. The sourcing script sets `bench_name` first and
# `work`, its temporary folder, before it times anything.

bench_name=${bench_name:?set bench_name before sourcing bench_common.sh}

runs=${OVICRAFT_BENCH_RUNS:-5}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "$bench_name: OVICRAFT_BENCH_RUNS must be a positive whole number, not '$runs'" >&2
  exit 2
fi

# GNU time (the `time` package) measures each run's peak memory.
gnu_time=/usr/bin/time
if [[ ! -x $gnu_time ]]; then
  echo "$bench_name: $gnu_time is missing; run scripts/deps.sh (package 'time')" >&2
  exit 1
fi

# Runs COMMAND... under GNU time with its standard output in OUTPUT; sets `elapsed_ms` (wall
# time of the whole process), `cpu_ms` (its user and system time) and `peak_kib` (its maximum
# resident set). Fails, showing the command's messages, if it fails.
timed() {
  local output=$1 start end
  shift
  start=${EPOCHREALTIME//[.,]/}
  if ! "$gnu_time" -f '%U %S %M' -o "$work/rss" "$@" >"$output" 2>"$work/err"; then
    echo "$bench_name: $1 failed" >&2
    cat "$work/err" >&2
    cat "$output" >&2
    exit 1
  fi
  end=${EPOCHREALTIME//[.,]/}
  elapsed_ms=$(awk -v us=$((end - start)) 'BEGIN { printf "%.1f", us / 1e3 }')
  read -r user sys peak_kib < <(tail -n 1 "$work/rss")
  cpu_ms=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", (u + s) * 1000 }')
}

median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
