#!/usr/bin/env bash
# Builds and starts the invoicing program from build/dist/ (under xvfb-run without a display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/dist/Pennaverde3 "$@"
fi
exec build/dist/Pennaverde3 "$@"
