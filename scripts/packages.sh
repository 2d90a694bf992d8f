#!/usr/bin/env bash
# Installs the Debian packages that are missing, for what is asked:
#   programma  building and running the program (scripts/run.sh);
#   prove      that and what the tests, the benchmarks and the window pictures
#              need besides (scripts/test.sh, scripts/screens.sh); the default.
# Runs apt-get only for what is missing, so a machine that has everything is
# left alone. With PV_SIMULA=1 in the environment it only prints the packages
# it would install, one a line, and installs nothing (scripts/run.sh,
# build.sh, test.sh and screens.sh then stop after this step);
# PV_DPKG_ADMINDIR names another dpkg database to check them against (an
# empty one: a fresh machine).
set -euo pipefail

PROGRAMMA=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-translations-l10n libqt6opengl6-dev libgl-dev
  libicu-dev zlib1g-dev libjpeg-dev libzip-dev libcurl4-openssl-dev libssl-dev libxcb1-dev
  tango-icon-theme fonts-dejavu-core fonts-liberation
  xvfb xauth
)
PROVE=(
  ccache git
  libgtest-dev libgmock-dev googletest libbenchmark-dev libsqlite3-dev sqlite3
  unzip zip poppler-utils qpdf python3-xlrd python3-aiosmtpd libxml2-utils unrtf
  libreoffice-writer-nogui libreoffice-calc-nogui
  fuse3 libfuse3-dev
  openbox xfwm4 icewm fluxbox dbus dbus-x11 xdotool wmctrl x11-utils
)

scopo="${1:-prove}"
case "$scopo" in
  programma|prove) ;;
  *) echo "uso: $0 [programma|prove]" >&2; exit 2 ;;
esac

pacchetti=("${PROGRAMMA[@]}")
[ "$scopo" = prove ] && pacchetti+=("${PROVE[@]}")

database=()
[ -n "${PV_DPKG_ADMINDIR:-}" ] && database=(--admindir="$PV_DPKG_ADMINDIR")
missing=()
for p in "${pacchetti[@]}"; do
  if ! dpkg-query "${database[@]}" -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ -n "${PV_SIMULA:-}" ]; then
  [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
  exit 0
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
