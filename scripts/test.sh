#!/usr/bin/env bash
# Builds what changed and runs every test. Pass "asan" or "tsan" to use a sanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
