#!/usr/bin/env bash
# End-to-end tests of the real window: builds `ovicraft` and the sample breed project (the
# tests' fixture), then runs desktop/tests/e2e under a virtual X server and a private D-Bus
# session, driven through WebKitWebDriver with Debian's selenium.
# `bash scripts/e2e.sh --screenshot FILE.png` takes the README's picture instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=${OVICRAFT_E2E_PRESET:-dev}
bash scripts/build.sh "$preset" ovicraft sample_breed_project >/dev/null
export OVICRAFT_EXECUTABLE="$PWD/build/$preset/bin/ovicraft"
export OVICRAFT_SAMPLE_BREED="$PWD/build/$preset/sample-breed"
out=$(realpath -m "${2:-window.png}")
cd desktop/tests/e2e
run() { dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" /usr/bin/python3 "$@"; }
if [[ ${1:-} == --screenshot ]]; then
  run screenshot.py "$out"
else
  # selenium 4.8 warns about its own WebKitGTK capabilities.
  run -W ignore::DeprecationWarning -m unittest discover -s . -p "*_test.py" -v
fi
