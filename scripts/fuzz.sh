#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 30),
# starting from the seeds the tests wrote (OVICRAFT_FUZZ_SEEDS) and the corpus kept in
# build/fuzz-corpus. A longer campaign: bash scripts/fuzz.sh 3600 [target]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-30}
only=${2:-}

bash scripts/build.sh fuzz
targets=$(grep -v '^$' build/fuzz/fuzz-targets.txt || true)
if [[ -z "$targets" ]]; then
  echo "no fuzz targets"
  exit 0
fi

seeds=${OVICRAFT_FUZZ_SEEDS:-$PWD/build/fuzz-seeds}
failed=0
for target in $targets; do
  [[ -n "$only" && "$target" != "$only" ]] && continue
  corpus="build/fuzz-corpus/$target"
  mkdir -p "$corpus" "$seeds/$target" "build/fuzz-artifacts/$target"
  echo "-- $target for ${seconds}s"
  if ! "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build/fuzz-artifacts/$target/" -print_final_stats=0 \
      "$corpus" "$seeds/$target" >"build/fuzz-artifacts/$target/log.txt" 2>&1; then
    echo "FAILED: $target (log: build/fuzz-artifacts/$target/log.txt)"
    tail -n 60 "build/fuzz-artifacts/$target/log.txt"
    failed=1
  else
    grep -E '^#[0-9]+.*(DONE|pulse)' "build/fuzz-artifacts/$target/log.txt" | tail -n 1 || true
  fi
done
exit $failed
