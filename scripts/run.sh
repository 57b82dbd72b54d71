#!/usr/bin/env bash
# Installs what the runtime needs, builds it and the sample-game writer, writes the sample game
# into a folder (the first argument, or a new temporary folder) and runs it there headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OMR_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target omrelrun omr_make_sample_game
game=${1:-$(mktemp -d)/SampleGame}
"$build/tests/app/omr_make_sample_game" "$game"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi
cd "$game"
echo "Running the sample game in $game" >&2
OMRELRUN_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/src/app/omrelrun"
