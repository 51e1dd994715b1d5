#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tillora need.
# Installs only what is missing; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev libqt6svg6
  libgl-dev libsqlite3-dev fonts-liberation clang-format
  # the PostgreSQL engine (libpq) and the throwaway server its tests run against
  libpq-dev postgresql
  # the test that cuts the network to a server: namespaces and veth pairs (ip)
  iproute2
  # the end-to-end keyboard tests: an X server, a window manager, keys, screen grabs
  xvfb openbox xdotool x11-utils imagemagick
  # the crop cost per yield unit chart (Qt Charts' CMake files need the OpenGL ones,
  # which Debian does not pull in)
  qt6-charts-dev libqt6opengl6-dev
  # reading back the reports' PDF files
  poppler-utils
  # the reports' spreadsheet export, and the independent reader its tests check it with
  libxlsxwriter-dev python3-openpyxl
  # the Debian package (CPack finds the libraries it needs with file and dpkg-shlibdeps)
  # and its desktop entry
  dpkg-dev file desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
