#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the main job need. Run as root (or with
# sudo available). Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libfuzzer-14-dev libclang-rt-14-dev
  xvfb xauth lhasa libzip-dev libpugixml-dev unzip xdg-utils
  libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils
  cups-daemon cups-client libxlsxwriter-dev
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin strace man-db
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
