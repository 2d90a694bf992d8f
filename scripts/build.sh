#!/usr/bin/env bash
# Installs what building and running the program needs when it is missing,
# configures and builds into build/ (program folder: build/dist/) the targets
# named as arguments, or everything when none is named: "pv_dist" is the
# program folder alone. The tests and benchmarks are configured, and so built
# with everything, where their packages are installed (scripts/test.sh installs
# them). With PV_SIMULA=1 it stops after listing the packages it would install.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh programma
[ -z "${PV_SIMULA:-}" ] || exit 0
# The compiler cache hashes paths below the checkout as relative ones and not the
# build folder, so a clone in another folder reuses what any other clone
# compiled; for this build only, the user's own ccache settings stay otherwise.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" ${1:+--target "$@"}
