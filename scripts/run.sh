#!/usr/bin/env bash
# Installs what the runtime needs, builds it and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target omrelrun
"${OMR_BUILD_DIR:-$root/build}/src/app/omrelrun" --version
