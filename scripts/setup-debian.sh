#!/usr/bin/env bash
# Installs every Debian 12 package the suite needs to build, run and test.
# Run as root or through sudo; safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PKGS=(
  build-essential cmake ninja-build pkg-config clang
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6serialport6-dev
  qt6-charts-dev libqt6opengl6-dev libgl-dev
  libusb-1.0-0-dev libjpeg-dev libxlsxwriter-dev libzip-dev libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  umockdev libumockdev-dev
  fonts-wqy-microhei xvfb xauth
  libfreexl-dev
  libreoffice-writer-nogui libreoffice-calc-nogui python3-openpyxl python3-docx poppler-utils
  fonts-arphic-ukai fonts-arphic-uming qt6-translations-l10n desktop-file-utils
  dpkg-dev
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
