#!/usr/bin/env bash
# Installs what is missing, configures and builds everything into build/ (program folder: build/dist/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
