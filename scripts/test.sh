#!/usr/bin/env bash
# Builds everything, makes the test users where it can and runs the whole test
# suite with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# The tests of data shared by two Unix users run as these.
bash scripts/utenti_di_prova.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
