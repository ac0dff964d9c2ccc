#!/usr/bin/env bash
# Builds everything and runs every test: unit tests and scripted play, first in an optimised
# build with warnings as errors, then again under AddressSanitizer and UndefinedBehaviorSanitizer.
# SKYCREW_SKIP_SANITIZE=1 runs the first pass only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs" --timeout 600

if [ "${SKYCREW_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake --preset ci-sanitize >/dev/null
  cmake --build --preset ci-sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset ci-sanitize -j "$jobs" --timeout 900
fi
