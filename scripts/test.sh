#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
builddir="${TILLORA_BUILD_DIR:-build}"
cmake -S . -B "$builddir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TILLORA_CMAKE_ARGS:-} >/dev/null
cmake --build "$builddir" -j"$(nproc)"
cd "$builddir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure
