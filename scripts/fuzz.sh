#!/usr/bin/env bash
# Builds the libFuzzer targets (in the AddressSanitizer tree, with clang) and runs each for the given seconds (default 30),
# as many at once as there are cores, starting from the seeds the tests wrote
# (OVICRAFT_FUZZ_SEEDS) and the corpus kept in build/fuzz-corpus. Ends with
# "fuzz targets: N ran for S s each, M failed". A longer campaign: bash scripts/fuzz.sh 3600 [target]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-30}
only=${2:-}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: seconds must be a whole number above 0, not '$seconds'" >&2; exit 2; }

bash scripts/build.sh asan fuzz_targets
mapfile -t targets < <(grep -v '^$' build/asan/fuzz-targets.txt || true)
if [[ -n $only ]]; then
  if [[ " ${targets[*]} " != *" $only "* ]]; then
    echo "fuzz.sh: no fuzz target '$only'; the targets are: ${targets[*]}" >&2
    exit 2
  fi
  targets=("$only")
fi

seeds=${OVICRAFT_FUZZ_SEEDS:-$PWD/build/fuzz-seeds}
# One target's run; its log and any crash input go to build/fuzz-artifacts/TARGET/.
fuzz_one() {
  local target=$1 artifacts=build/fuzz-artifacts/$1
  mkdir -p "build/fuzz-corpus/$target" "$seeds/$target" "$artifacts"
  "build/asan/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=0 \
    "build/fuzz-corpus/$target" "$seeds/$target" >"$artifacts/log.txt" 2>&1
}

declare -A running=()
failed=0
# Waits for one run to end and reports it.
reap() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  if ((status == 0)); then
    echo "-- $target: $(grep -E '^#[0-9]+.*(DONE|pulse)' "build/fuzz-artifacts/$target/log.txt" | tail -n 1 || true)"
  else
    echo "FAILED: $target (log: build/fuzz-artifacts/$target/log.txt)"
    tail -n 60 "build/fuzz-artifacts/$target/log.txt"
    failed=$((failed + 1))
  fi
}

parallel=$(nproc)
for target in "${targets[@]}"; do
  while ((${#running[@]} >= parallel)); do reap; done
  fuzz_one "$target" &
  running[$!]=$target
done
while ((${#running[@]} > 0)); do reap; done

echo "fuzz targets: ${#targets[@]} ran for $seconds s each, $failed failed"
((failed == 0))
