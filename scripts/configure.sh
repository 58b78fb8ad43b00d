#!/usr/bin/env bash
# configure.sh <build-dir> [extra cmake arguments]: one configuration for run.sh and test.sh.
# ccache is used when it is installed (a rebuild then costs little); it is not needed.
set -euo pipefail
dir=$1; shift
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # The sloppiness lets ccache also keep the sources compiled with a precompiled header.
  launch="env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$launch" -DCMAKE_CXX_COMPILER_LAUNCHER="$launch")
fi
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
