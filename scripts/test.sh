#!/usr/bin/env bash
# Builds everything, makes the test users where it can and runs the whole test
# suite with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the tests, benchmarks and window pictures need besides the program.
bash scripts/packages.sh prove
bash scripts/build.sh
[ -z "${PV_SIMULA:-}" ] || exit 0
# The tests of data shared by two Unix users run as these.
bash scripts/utenti_di_prova.sh
# The window tests (four chains, one per window manager) spend most of their
# time waiting on the X server and the window manager: they run beside as
# many other tests as there are processors.
ctest --test-dir build --output-on-failure --parallel "$(($(nproc) + 4))"
