#!/usr/bin/env bash
# Builds and runs every benchmark (or those named), printing their figures.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/deps.sh
bash scripts/build.sh dev >/dev/null
for bench in build/dev/bench/bench_*; do
  name=$(basename "$bench")
  if (($# > 0)) && [[ ! " $* " == *" $name "* ]]; then continue; fi
  echo "== $name"
  "$bench" --benchmark_min_time=0.5
done
