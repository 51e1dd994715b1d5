#!/usr/bin/env bash
# Sets up, builds and starts Tillora from build/app. Builds only the program, its library and
# its application folder (with a fresh database on the first build), not the tests and
# benchmarks, so a first start on a fresh machine waits for the fewest files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "Building Tillora (a first build takes a few minutes)..."
cmake --build build --target plotkeep -j"$(nproc)"
exec build/app/plotkeep "$@"
