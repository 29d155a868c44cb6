#!/usr/bin/env bash
# End-to-end tests of the real window: builds `ovicraft`, then runs desktop/tests/e2e under a
# virtual X server and a private D-Bus session, driven through WebKitWebDriver with Debian's
# selenium. `bash scripts/e2e.sh --screenshot FILE.png` takes the README's picture instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=${OVICRAFT_E2E_PRESET:-dev}
bash scripts/build.sh "$preset" ovicraft >/dev/null
export OVICRAFT_EXECUTABLE="$PWD/build/$preset/desktop/ovicraft"
out=$(realpath -m "${2:-window.png}")
cd desktop/tests/e2e
run() { dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" /usr/bin/python3 "$@"; }
if [[ ${1:-} == --screenshot ]]; then
  run screenshot.py "$out"
else
  run -m unittest discover -s . -p "*_test.py" -v
fi
