#!/usr/bin/env bash
# Builds and runs every benchmark (or those named), printing their figures: the Google
# Benchmark programs bench_<area>, then the whole-process compile benchmark, named `compile`,
# the whole-process inspect benchmark, named `inspect`, the agent build benchmark, named
# `agent_build`, the whole-process preview benchmark, named `preview`, the command line's
# start-up, named `version`, and the window start-up benchmark, named `startup`.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/deps.sh
bash scripts/build.sh dev >/dev/null
names=("$@")
wanted() { ((${#names[@]} == 0)) || [[ " ${names[*]} " == *" $1 "* ]]; }
for bench in build/dev/bench/bench_*; do
  name=$(basename "$bench")
  # bench_breed writes the compile benchmark's project, bench_floor_window is the start-up
  # benchmark's floor and bench_preview_floor the preview benchmark's; none measures anything itself.
  if [[ $name == bench_breed || $name == bench_floor_window || $name == bench_preview_floor ]] ||
    ! wanted "$name"; then continue; fi
  echo "== $name"
  # Each benchmark and its floor run in turns, five times over, and the medians are compared:
  # a machine that slows down part-way then weighs on both.
  "$bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true
done
if wanted compile; then
  echo "== compile"
  bash bench/compile_bench.sh
fi
if wanted inspect; then
  echo "== inspect"
  bash bench/inspect_bench.sh
fi
if wanted agent_build; then
  echo "== agent_build"
  bash bench/agent_build_bench.sh
fi
if wanted preview; then
  echo "== preview"
  bash bench/preview_bench.sh
fi
if wanted version; then
  echo "== version"
  bash bench/version_bench.sh
fi
if wanted startup; then
  echo "== startup"
  /usr/bin/python3 bench/startup_bench.py
fi
