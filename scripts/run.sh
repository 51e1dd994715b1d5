#!/usr/bin/env bash
# Sets up, builds and starts Tillora from build/app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/app/plotkeep ]; then
  exec build/app/plotkeep "$@"
else
  echo "Built the library and the application folder in build/app (the program is not part of this build yet)."
fi
