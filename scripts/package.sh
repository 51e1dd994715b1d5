#!/usr/bin/env bash
# Sets up, builds and makes the Debian package build/tillora_<version>_amd64.deb
# (TILLORA_BUILD_DIR names another build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
builddir="${TILLORA_BUILD_DIR:-build}"
# An existing build folder keeps its own settings; only a new one is configured here.
if [ ! -f "$builddir/CMakeCache.txt" ]; then
  cmake -S . -B "$builddir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TILLORA_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$builddir" -j"$(nproc)"
(cd "$builddir" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
ls "$builddir"/tillora_*.deb
