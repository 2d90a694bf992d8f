#!/usr/bin/env bash
# Draws every window built so far, filled with the sample company's data, into
# build/screens/<window>.png. Each screens/screen_*.cpp program saves its own
# windows; each runs offscreen in an isolated home (tests/isolated.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh prove
bash scripts/build.sh pv_dist pv_screens
[ -z "${PV_SIMULA:-}" ] || exit 0
export PV_SCREENS_DIR="$PWD/build/screens"
mkdir -p "$PV_SCREENS_DIR"
status=0
for program in build/screens/bin/screen_*; do
  [ -x "$program" ] || continue
  bash tests/isolated.sh "$PWD/$program" || { echo "failed: $program" >&2; status=1; }
done
exit $status
