#!/usr/bin/env bash
# Builds every fuzz target in fuzz/ with clang (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer; the libraries holding the parsers are instrumented too) and runs
# each for SECONDS, reporting its executions. Fails when a target crashes; the input that did it
# is kept in build/fuzz/artifacts/. The corpus grows in build/fuzz/corpus/ from run to run,
# starting from the seeds in fuzz/corpus/.
#
# usage: scripts/fuzz.sh SECONDS
set -euo pipefail
seconds=${1:-}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh SECONDS" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
root=$(pwd)

# clang and its libFuzzer runtime are needed only here, so they are installed here.
need=()
command -v clang++ >/dev/null || need+=(clang)
if ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null &&
  ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null; then
  need+=(libclang-rt-14-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
bash scripts/install-deps.sh

build=build/fuzz
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYCREW_FUZZ=ON \
  -DSKYCREW_BUILD_TESTS=OFF -DSKYCREW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets

# A tiny mono 16-bit WAV file as the sound files' seed.
wav_seed() {
  printf 'RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00data\x08\x00\x00\x00\x00\x00\xff\x7f\x00\x80\x10\x00'
}

# Files the targets write (stored preferences) go to memory when it can, so every save is cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=$(mktemp -d /dev/shm/skycrew-fuzz.XXXXXX)
  trap 'rm -rf "$TMPDIR"' EXIT
fi

failed=()
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "fuzz/corpus/$name" ]; then cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true; fi
  if [ "$name" = fuzz_wav ] && [ ! -e "$corpus/tiny.wav" ]; then wav_seed >"$corpus/tiny.wav"; fi
  log="$build/$name.log"
  rc=0
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$root/$artifacts/$name-" "$corpus" >"$log" 2>&1 || rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  if [ "$rc" -ne 0 ]; then
    echo "$name: CRASHED (exit $rc) after ${execs:-?} executions; see $log"
    grep -m3 -E 'ERROR|runtime error|SUMMARY' "$log" || true
    failed+=("$name")
  else
    echo "$name: ${execs:-?} executions in ${seconds} s, ${cov:-cov: ?}, corpus $(ls "$corpus" | wc -l) inputs, no crash"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} target(s) crashed: ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran ${seconds} s instrumented; none crashed"
