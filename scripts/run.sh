#!/usr/bin/env bash
# The main job from a clean clone on Debian 12: installs what is missing, builds, generates
# the sample breed project, compiles it into an egg agent with a built-in genome and lists
# the agent's blocks. With arguments it runs `ovicraft ARGS...` instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh
bash scripts/build.sh dev ovicraft sample_breed_project >/dev/null

if (($# > 0)); then
  exec build/dev/bin/ovicraft "$@"
fi
project=build/dev/sample-breed
agent=build/dev/sample-egg/Sample_Norn.agents
mkdir -p "$(dirname "$agent")"
build/dev/bin/ovicraft compile "$project" --name "Sample Norn" --genome cfe -o "$agent"
echo
build/dev/bin/ovicraft inspect "$agent"
echo
echo "The sample egg agent is at $(realpath "$agent")"
