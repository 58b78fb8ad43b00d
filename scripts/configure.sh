#!/usr/bin/env bash
# configure.sh <build-dir> [extra cmake arguments]: one configuration for run.sh and test.sh.
set -euo pipefail
dir=$1; shift
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
