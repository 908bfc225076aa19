#!/usr/bin/env bash
# Builds what changed and runs every test. Pass "asan" or "tsan" to use a sanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
# Test-only packages; without them (no network, no rights) their tests report themselves skipped.
bash scripts/install-deps.sh --tests || echo "test.sh: the test-only packages could not be installed" >&2
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
