#!/usr/bin/env bash
# Installs what is missing, builds the program folder build/Vidorra/ and starts the program.
# Arguments pass through to the program (NOSPLASH, MINIMIZED). The build runs on every core
# unless CMAKE_BUILD_PARALLEL_LEVEL says how many.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/configure.sh build
cmake --build build --target program -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cd build/Vidorra
exec ./vidorra "$@"
