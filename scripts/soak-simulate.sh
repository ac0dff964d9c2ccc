#!/usr/bin/env bash
# Plays simulated flights under AddressSanitizer and UndefinedBehaviorSanitizer: every route and
# several seeds, the player on the crew policy, and fails on any sanitizer report (a worker that
# reports stops at once, halt_on_error, and its report is looked for in the workers' standard
# error as well). Builds the ci-sanitize preset first when its game is missing.
#
# usage: scripts/soak-simulate.sh [--flights N] [--max-time SECONDS] [--jobs J] [--skycrew PATH] [--out DIR]
#   --flights N         flights in all (default 200, at least one per route), spread over the 6
#                       routes and up to 4 seeds
#   --max-time SECONDS  a flight still in the air after this is cut off (default 600)
#   --jobs J            flights at once (default 4)
#   --skycrew PATH      the sanitizer build's game to play (default build/ci-sanitize/skycrew)
#   --out DIR           where the outputs and the workers' standard error go (default a new temp folder)
set -euo pipefail
flights=200
max_time=600
jobs=4
skycrew=
out=
while [ $# -gt 0 ]; do
  case "$1" in
    --flights) flights=$2; shift 2 ;;
    --max-time) max_time=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --skycrew) skycrew=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: scripts/soak-simulate.sh [--flights N] [--max-time SECONDS] [--jobs J] [--skycrew PATH] [--out DIR]" >&2; exit 2 ;;
  esac
done
if ! [[ "$flights" =~ ^[0-9]+$ ]] || [ "$flights" -lt 1 ]; then
  echo "soak-simulate: --flights needs a whole number of at least 1, not '$flights'" >&2
  exit 2
fi
cd "$(dirname "$0")/.."

if [ -z "$skycrew" ]; then
  skycrew=build/ci-sanitize/skycrew
  if [ ! -x "$skycrew" ]; then
    [ -f build/ci-sanitize/CMakeCache.txt ] || cmake --preset ci-sanitize
    cmake --build --preset ci-sanitize -j 4 --target skycrew
  fi
fi
[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/skycrew-soak.XXXXXX")
mkdir -p "$out"

routes=6
seeds=$(( flights / routes ))
[ "$seeds" -lt 1 ] && seeds=1
[ "$seeds" -gt 4 ] && seeds=4
per=$(( (flights + routes * seeds - 1) / (routes * seeds) ))
# At least one flight of every route.
total=$(( per * routes * seeds ))

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SKYCREW_VERSION_URL=

echo "soak-simulate: $total flights ($per per route and seed, seeds 1-$seeds, --max-time $max_time) under the sanitizers, in $out"
failed=0
for seed in $(seq 1 "$seeds"); do
  log="$out/seed$seed.stderr"
  rc=0
  "$skycrew" simulate --route all --flights "$per" --seed "$seed" --jobs "$jobs" --max-time "$max_time" \
    --out "$out/seed$seed" >"$out/seed$seed.table" 2>"$log" || rc=$?
  if grep -qE 'runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY: (Address|Undefined)' "$log"; then
    echo "soak-simulate: seed $seed: a sanitizer report (see $log):"
    grep -m5 -E 'runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY' "$log" || true
    failed=1
  elif [ "$rc" -ne 0 ]; then
    echo "soak-simulate: seed $seed: the simulator failed (exit $rc; see $log):"
    tail -5 "$log"
    failed=1
  else
    echo "soak-simulate: seed $seed: $(grep -c '^route ' "$out/seed$seed.table") routes flown, no sanitizer report"
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "soak-simulate: FAILED"
  exit 1
fi
echo "soak-simulate: $total flights, no sanitizer report"
