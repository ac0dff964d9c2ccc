#!/usr/bin/env bash
# Builds the game and starts it (in a window when there is a display). Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/skycrew "$@"
