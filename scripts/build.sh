#!/usr/bin/env bash
# Configures and builds the runtime into build/ (or $OMR_BUILD_DIR). OMR_SANITIZE=ON adds the
# sanitizers. Shared by run.sh and test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OMR_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOMR_SANITIZE="${OMR_SANITIZE:-OFF}" -DOMR_BENCH="${OMR_BENCH:-ON}" >/dev/null
cmake --build "$build" -j "$(nproc)" "$@"
