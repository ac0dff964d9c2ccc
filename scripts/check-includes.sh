#!/usr/bin/env bash
# Scans every #include under a source tree (default: src/) for includes against the layer plan:
#   engine sees engine; game sees engine and game; content sees engine, game and content;
#   platform sees engine and platform; app sees everything.
# A project header is named from its layer's root ("game/flight/X.h"), never by a relative path
# that climbs out of a folder. Game and content include standard headers only; the display
# libraries (SDL, OpenGL, Dear ImGui, OpenAL, FreeType, stb) belong to the platform alone.
# Prints one "file:line: reason" per offence and exits 1 when there is any.
set -euo pipefail

root="${1:-$(dirname "$0")/../src}"
if [ ! -d "$root" ]; then
  echo "check-includes: no source tree at $root" >&2
  exit 2
fi

declare -A allowed=(
  [engine]="engine"
  [game]="engine game"
  [content]="engine game content"
  [platform]="engine platform"
  [app]="engine game content platform app"
)
layers=" engine game content platform app "
display_libs='^(SDL|GL/|GLES|EGL/|KHR/|imgui|backends/|AL/|ft2build|freetype|stb_)'

bad=0
report() {
  echo "$1: $2"
  bad=1
}

for layer in "${!allowed[@]}"; do
  [ -d "$root/$layer" ] || continue
  while IFS= read -r hit; do
    # hit is "path:line:text"
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    text="${rest#*:}"
    where="${file#"$root"/}:$line"
    if [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name="${BASH_REMATCH[1]}"
      if [[ "$name" == *..* ]]; then
        report "$where" "\"$name\" climbs out of its folder; name it from its layer's root"
        continue
      fi
      target="${name%%/*}"
      if [[ "$name" != */* ]]; then
        report "$where" "\"$name\" is not named from its layer's root"
      elif [[ "$layers" != *" $target "* ]]; then
        report "$where" "\"$name\" is in no layer"
      elif [[ " ${allowed[$layer]} " != *" $target "* ]]; then
        report "$where" "$layer may not include $target (\"$name\")"
      fi
    elif [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      name="${BASH_REMATCH[1]}"
      if [[ ( "$layer" == game || "$layer" == content ) && "$name" =~ [/.] ]]; then
        report "$where" "$layer includes the library header <$name>; it sees the engine's own types"
      elif [[ "$layer" != platform && "$name" =~ $display_libs ]]; then
        report "$where" "<$name> is a display library header; only the platform includes it"
      fi
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.hpp' --include='*.cpp' "$root/$layer" || true)
done

if [ "$bad" -ne 0 ]; then
  exit 1
fi
echo "check-includes: every include under $root keeps to the layer plan"
