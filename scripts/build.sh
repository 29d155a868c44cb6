#!/usr/bin/env bash
# Configures and builds one CMake preset: bash scripts/build.sh [dev|ci|asan|tsan|fuzz] [ninja targets...]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=${1:-dev}
shift || true
cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" -- "$@"
