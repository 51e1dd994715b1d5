#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
builddir="${TILLORA_BUILD_DIR:-build}"
cmake -S . -B "$builddir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TILLORA_CMAKE_ARGS:-} >/dev/null
cmake --build "$builddir" -j"$(nproc)"
# A throwaway PostgreSQL server for the engine's tests, stopped however the tests end.
export TILLORA_PG_DIR="${TILLORA_PG_DIR:-$(mktemp -d /tmp/tillora-pg.XXXXXX)}"
root="$(pwd)"
trap 'bash "$root/scripts/pgserver.sh" stop' EXIT
TILLORA_TEST_PG="$(bash "$root/scripts/pgserver.sh" start)"
export TILLORA_TEST_PG
cd "$builddir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure
