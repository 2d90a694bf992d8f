#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need.
# Runs apt-get only for what is missing, so a machine that has everything is left alone.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-translations-l10n libqt6opengl6-dev libgl-dev
  libicu-dev zlib1g-dev libjpeg-dev libzip-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libsqlite3-dev sqlite3
  unzip zip poppler-utils qpdf python3 python3-xlrd python3-aiosmtpd libxml2-utils unrtf
  libreoffice-writer-nogui libreoffice-calc-nogui
  fuse3 libfuse3-dev
  libxcb1-dev xvfb xauth openbox xfwm4 icewm fluxbox dbus dbus-x11 xdotool wmctrl x11-utils fonts-dejavu-core
  fonts-liberation tango-icon-theme
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
