#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a normal build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer. Builds and tests run on every
# core unless CMAKE_BUILD_PARALLEL_LEVEL says how many (on a shared machine, for instance).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

scripts/configure.sh build
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

scripts/configure.sh build-asan -DVIDORRA_SANITIZE=ON -DVIDORRA_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)
echo "All tests passed."
