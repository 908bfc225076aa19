#!/usr/bin/env bash
# Installs what the project needs, builds it (release preset) and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
bash scripts/main-job.sh
