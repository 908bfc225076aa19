#!/usr/bin/env bash
# The main job: what a user of this build runs first. It grows with the project.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release
if [ -x "$bin/tools/zn-doc" ]; then
  "$bin/tools/zn-doc" dump resources/ProductDefinition.xml | head -20
else
  echo "Zentrave core library built: $(ls -1 $bin/libzentrave_core.a 2>/dev/null || echo 'header-only so far')"
fi
