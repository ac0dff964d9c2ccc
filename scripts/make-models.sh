#!/usr/bin/env bash
# Regenerates every model in assets/models/ from its script in assets/models/src/ with Blender
# running headless (Debian packages blender and python3-numpy, which its glTF exporter needs).
# The build never runs this: the generated .glb files are committed.
#
# usage: scripts/make-models.sh [NAME...]   (no names: every model)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v blender >/dev/null || { echo "make-models: blender is not installed (apt-get install blender python3-numpy)" >&2; exit 1; }
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in assets/models/src/*.py; do
    n=$(basename "$f" .py)
    [ "$n" = modelkit ] || names+=("$n")
  done
fi
for n in "${names[@]}"; do
  src="assets/models/src/$n.py"
  out="assets/models/$n.glb"
  [ -f "$src" ] || { echo "make-models: no script $src" >&2; exit 1; }
  log=$(mktemp)
  if ! blender --background --factory-startup --python-exit-code 1 --python "$src" -- "$out" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "make-models: $src failed" >&2
    exit 1
  fi
  rm -f "$log"
  echo "$out"
done
