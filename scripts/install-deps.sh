#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need. Idempotent: when all of
# them are present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libimgui-dev libfreetype-dev
  libbullet-dev librecast-dev
  libopenal-dev
  nlohmann-json3-dev libboost-dev libcurl4-openssl-dev libstb-dev libglm-dev
  libtinygltf-dev libmeshoptimizer-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  fonts-wqy-microhei fonts-noto-cjk
  strace xvfb xauth xdotool time
  gnuplot-nox
  openssl python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
