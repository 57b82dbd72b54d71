#!/usr/bin/env bash
# Configures and builds the runtime into build/ (or $OMR_BUILD_DIR). OMR_SANITIZE=ON adds the
# sanitizers. Shared by run.sh and test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OMR_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
# Sanitizer builds keep line tables only: reports still name file and line, and the build is
# about a fifth faster, which keeps CI short on small machines.
debug_flags=()
if [ "${OMR_SANITIZE:-OFF}" = ON ]; then
  debug_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${debug_flags[@]}" \
  -DOMR_SANITIZE="${OMR_SANITIZE:-OFF}" -DOMR_BENCH="${OMR_BENCH:-ON}" >/dev/null
cmake --build "$build" -j "$(nproc)" "$@"
