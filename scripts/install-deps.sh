#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: when everything is present it does not touch apt at all.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev libqt5x11extras5-dev libxcb1-dev libx11-dev
  libsqlcipher-dev sqlcipher libssl-dev
  libpoco-dev zlib1g-dev libexpat1-dev
  libglfw3-dev libepoxy-dev libgl-dev libegl-dev libgles-dev
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 mesa-utils xvfb xauth x11-apps xdotool netpbm xcompmgr
  pocl-opencl-icd ocl-icd-libopencl1 ocl-icd-opencl-dev opencl-headers clinfo
  pciutils fonts-dejavu-core fonts-noto-cjk fontconfig libxml2-utils valgrind locales
  clang libclang-rt-14-dev
  nginx curl rapidjson-dev nlohmann-json3-dev faketime
  libpng-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
