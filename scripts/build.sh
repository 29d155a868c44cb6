#!/usr/bin/env bash
# Configures and builds one CMake preset: bash scripts/build.sh [dev|ci|asan|tsan|release] [ninja targets...]
# The release tree (the Debian package) and the CI tree (whose tests vouch for the package, and
# which the test script packages) are compiled and linked with Debian's build flags and all
# its hardening (stack protector, fortified functions, full RELRO) on top of the preset's.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=${1:-dev}
shift || true
flags=()
if [[ $preset == ci || $preset == release ]]; then
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cppflags=$(dpkg-buildflags --get CPPFLAGS)
  flags=(-DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags"
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)")
fi
cmake --preset "$preset" "${flags[@]}" >/dev/null
cmake --build "build/$preset" -- "$@"
