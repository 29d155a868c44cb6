#!/usr/bin/env bash
# The main job from a clean clone on Debian 12: installs what is missing, builds, and runs
# ovicraft with the given arguments (by default it shows its version and help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh
bash scripts/build.sh dev ovicraft >/dev/null

if (($# > 0)); then
  exec build/dev/cli/ovicraft "$@"
fi
build/dev/cli/ovicraft --version
build/dev/cli/ovicraft --help
