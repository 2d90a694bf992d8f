#!/usr/bin/env bash
# Builds the program folder build/dist/ alone (no test, no benchmark) and
# starts the invoicing program from it (under xvfb-run without a display).
# It installs only the packages the program needs (scripts/packages.sh
# programma); with PV_SIMULA=1 it lists them and does nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh pv_dist
[ -z "${PV_SIMULA:-}" ] || exit 0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/dist/Pennaverde3 "$@"
fi
exec build/dist/Pennaverde3 "$@"
